#include "Quests/EscortMessageProcessor.h"

#include "World/PurgeSingleton.h"

EscortMessageProcessor* EscortMessageProcessor::_singleton = nullptr;

EscortMessageProcessor* EscortMessageProcessor::getSingleton() {
    if (!_singleton) _singleton = new EscortMessageProcessor();
    return _singleton;
}

void EscortMessageProcessor::purgeSingleton() { purgeRefSingleton(_singleton); }

EscortMessageProcessor::EscortMessageProcessor() = default;

EscortMessageProcessor::~EscortMessageProcessor() {
    if (_singleton == this) _singleton = nullptr;
}
