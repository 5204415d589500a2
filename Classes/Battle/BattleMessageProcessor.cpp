#include "Battle/BattleMessageProcessor.h"

#include "World/PurgeSingleton.h"

BattleMessageProcessor* BattleMessageProcessor::_singleton = nullptr;

BattleMessageProcessor* BattleMessageProcessor::getSingleton() {
    if (!_singleton) _singleton = new BattleMessageProcessor();
    return _singleton;
}

void BattleMessageProcessor::purgeSingleton() { purgeRefSingleton(_singleton); }

BattleMessageProcessor::BattleMessageProcessor() = default;

BattleMessageProcessor::~BattleMessageProcessor() {
    if (_singleton == this) _singleton = nullptr;
}
