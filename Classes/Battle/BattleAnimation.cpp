#include "Battle/BattleAnimation.h"

#include "World/PurgeSingleton.h"

BattleAnimation* BattleAnimation::_singleton = nullptr;

BattleAnimation* BattleAnimation::getSingleton() {
    if (!_singleton) _singleton = new BattleAnimation();
    return _singleton;
}

void BattleAnimation::purgeSingleton() { purgeRefSingleton(_singleton); }

BattleAnimation::BattleAnimation() = default;

BattleAnimation::~BattleAnimation() {
    if (_singleton == this) _singleton = nullptr;
}
