// Any payload of the chat message 1004 through the chat processor: channel lines, tips, boxes and
// account results, with the cache's lines and queues emptied after each input.
#include <cstdint>

#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "WyDataTransStream.h"
#include "scene2d/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(ChatProcessor::_MSG_TALK, data, static_cast<uint32_t>(size));
    ChatProcessor::getSingleton()->processMessage(stream);
    stream->release();
    ChatDataCache* cache = ChatDataCache::getSingleton();
    for (auto& lines : cache->channelLines) lines.clear();
    cache->hornQueue = {};
    cache->noticeQueue = {};
    scene2d::AutoreleasePool::drain();
    return 0;
}
