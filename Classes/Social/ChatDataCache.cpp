/*
 * Keeps chat's state in one shared object that the chat window reads and changes: lines by
 * channel, shielded names, recent contacts and the closed flags. Lines and contacts are bounded
 * lists that drop their oldest entries to make room. Lookups of a line by text or number work on
 * the current channel, so their answers change with it. The closed flags are loaded when the
 * object is made and written back only when saveChannelSet is called.
 */
#include "Social/ChatDataCache.h"

#include <algorithm>

#include "Game/src/TraceLog.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"

ChatDataCache* ChatDataCache::_singleton = nullptr;

ChatDataCache* ChatDataCache::getSingleton() {
    if (!_singleton) _singleton = new ChatDataCache();
    return _singleton;
}

// Closed channels stay closed after a restart: the file is read when the cache is made.
ChatDataCache::ChatDataCache() { getChannelSet(); }

bool ChatDataCache::isClosedChannel(uint8_t channel) const {
    return channel < kChannelCount && closedFlags[channel] == 1;
}

bool ChatDataCache::isByShield(const WyString& name, bool remove) {
    auto at = std::find(shieldList.begin(), shieldList.end(), name);
    if (at == shieldList.end()) return false;
    if (remove) shieldList.erase(at);
    return true;
}

void ChatDataCache::setShield(const WyString& name, bool add) {
    auto at = std::find(shieldList.begin(), shieldList.end(), name);
    if (add) {
        if (at == shieldList.end()) shieldList.push_back(name);
    } else if (at != shieldList.end()) {
        shieldList.erase(at);
    }
}

// Compares whole texts, so of several equal lines the first, which is the oldest, is reported.
int ChatDataCache::getMsgIndexWithMsg(const char* line) const {
    if (!line || currentChannel < 0 || currentChannel >= kChannelCount) return -1;
    const std::deque<std::string>& lines = channelLines[currentChannel];
    auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : static_cast<int>(at - lines.begin());
}

std::string ChatDataCache::getMsgWithIndex(int index) const {
    if (currentChannel < 0 || currentChannel >= kChannelCount) return std::string();
    const std::deque<std::string>& lines = channelLines[currentChannel];
    if (index < 0 || static_cast<size_t>(index) >= lines.size()) return std::string();
    return lines[static_cast<size_t>(index)];
}

void ChatDataCache::addToRecentlyContactsList(const char* name) {
    if (!name) return;
    while (recentContacts.size() >= kRecentContacts) recentContacts.pop_back();
    recentContacts.emplace_front(name);
}

void ChatDataCache::addMessageWithType(uint8_t channel, const char* line) {
    if (!line || channel >= kChannelCount) return;
    std::deque<std::string>& lines = channelLines[channel];
    // A limit below 1 is raised to 1; with 0 the loop below would go on popping from an empty
    // list. At a limit of 30, a full list drops to 29 and is back at 30 after the new line.
    const size_t limit = static_cast<size_t>(std::max(lineLimit, 1));
    while (lines.size() >= limit) lines.pop_front();
    lines.emplace_back(line);
}

std::string ChatDataCache::channelSetPath() {
    return std::string(WyPath::getInstance()->getWritableDirectory()) + kChannelSetFile;
}

bool ChatDataCache::getChannelSet() {
    const std::string path = channelSetPath();
    WyInputStream* in = WyInputStream::streamWithFile(path.c_str());
    if (!in) return false;
    // Read into a local array first, so that a short file cannot leave half of the flags changed.
    int32_t values[kChannelCount] = {};
    for (int32_t& v : values) v = in->readInt();
    const bool whole = in->getSize() > 0 && !in->failed();
    in->release();
    if (!whole) {
        wyLog("Chat: %s is missing or cut short; the channels stay as they are", kChannelSetFile);
        return false;
    }
    // Any value other than 1 counts as open.
    for (int i = 0; i < kChannelCount; ++i) closedFlags[i] = values[i] == 1 ? 1 : 0;
    return true;
}

bool ChatDataCache::saveChannelSet() const {
    WyOutputStream out;
    // Written in channel order as whole integers, which is how getChannelSet reads them back.
    for (uint8_t flag : closedFlags) out.writeInt(flag == 1 ? 1 : 0);
    const std::string path = channelSetPath();
    return out.saveToFile(path.c_str());
}
