// Test seams of the host: a reset to the start-up state and a recorder standing in for the exit.
#pragma once
#include <vector>

namespace host::test {

// The bridge back to its defaults (methods, no record, default exit handler) and the key store
// in memory with no keys.
void resetHost();

// Replaces the exit hook while it lives; exitProcess then records the code and returns.
class ExitRecorder {
public:
    ExitRecorder();
    ~ExitRecorder();
    ExitRecorder(const ExitRecorder&) = delete;
    ExitRecorder& operator=(const ExitRecorder&) = delete;

    bool exited() const { return !codes_.empty(); }
    const std::vector<int>& codes() const { return codes_; }

private:
    std::vector<int> codes_;
};

}  // namespace host::test
