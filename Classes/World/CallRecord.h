// The calls a stand-in received, newest last, one text each ("setLife 50"); the oldest go once
// kMaxCalls are kept, so a stand-in fed by a timer does not grow without end.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class CallRecord {
public:
    static constexpr size_t kMaxCalls = 256;

    void note(std::string call);
    const std::vector<std::string>& calls() const { return m_calls; }
    // The newest call beginning with the name, or "" when none is kept.
    std::string last(const std::string& name) const;
    void clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};
