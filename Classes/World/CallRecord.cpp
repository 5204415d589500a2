/*
 * Keeps a bounded log of call texts and finds the newest entry for a name.
 */
#include "World/CallRecord.h"

void CallRecord::note(std::string call) {
    if (m_calls.size() >= kMaxCalls) m_calls.erase(m_calls.begin());
    m_calls.push_back(std::move(call));
}

std::string CallRecord::last(const std::string& name) const {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        // The name must be followed by a space or the end of the text, so "setLife" finds "setLife
        // 50" but not "setLifeMax 5".
        if (it->compare(0, name.size(), name) == 0 && (it->size() == name.size() || (*it)[name.size()] == ' '))
            return *it;
    }
    return "";
}
