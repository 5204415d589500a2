#include "Social/ChatProcessor.h"

#include "World/PurgeSingleton.h"

ChatProcessor* ChatProcessor::_singleton = nullptr;

ChatProcessor* ChatProcessor::getSingleton() {
    if (!_singleton) _singleton = new ChatProcessor();
    return _singleton;
}

void ChatProcessor::purgeSingleton() { purgeRefSingleton(_singleton); }

ChatProcessor::ChatProcessor() = default;

ChatProcessor::~ChatProcessor() {
    if (_singleton == this) _singleton = nullptr;
}
