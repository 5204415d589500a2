// A stand-in window controller for item windows whose own work comes later: an empty window with
// the window's tag, and one line per call the item control makes on it.
#pragma once
#include <string>
#include <vector>

#include "Game/src/WyWindowController.h"

class RecordingWindow : public WyEngine::WyWindowController {
public:
    explicit RecordingWindow(int windowTag) : m_nWindowTag(windowTag) {}

    // An empty window tagged with the window's tag; once.
    bool init();
    using WyEngine::WyWindowController::init;

    const std::vector<std::string>& getCalls() const { return m_calls; }

protected:
    void record(const std::string& line) { m_calls.push_back(line); }

private:
    int m_nWindowTag;
    std::vector<std::string> m_calls;
};
