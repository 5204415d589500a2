// A battle round from any bytes: actions (1042), effects (1059) and dialogues (1050) read from the
// input are filed on a battle layer with four fighters, shows and story events are played in
// between, and the clock runs. Whatever arrives, every show ends with its queue empty.
#include <cstdint>
#include <cstdlib>

#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "FuzzRecords.h"
#include "Game/src/WyBaseScene.h"
#include "WyDataTransStream.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace {

constexpr uint32_t kIds = 6;  // fighters 1 to 4; 0 and 5 are never on the layer
constexpr int kMaxSteps = 24;

using fuzzing::check;

void run(float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) scene2d::test::tick(0.1f);
}

BattleLayer* freshLayer() {
    static scene2d::test::Harness harness;
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    auto* layer = new BattleLayer();
    layer->autorelease();
    layer->init();
    WyEngine::WyBaseScene::getRunningScene()->getUINode()->addChild(layer);
    for (int id = 1; id <= 4; ++id) {
        BattleFighter* fighter = BattleFighter::fighter();
        fighter->setSide(id % 2);
        fighter->setMaxBlood(100);
        fighter->setCurrentBlood(100);
        fighter->setMaxMagic(50);
        fighter->setCurrentMagic(50);
        layer->addChild(fighter, 0, id);
    }
    return layer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BattleLayer* layer = freshLayer();
    WyDataTransStream* stream = new WyDataTransStream(1042, data, static_cast<uint32_t>(size));
    for (int step = 0; step < kMaxSteps && !stream->failed(); ++step) {
        uint8_t op = 0;
        *stream >> op;
        switch (op % 5) {
            case 0: {
                __MSG_ACTION_INFO__ action(stream);
                if (action.failed) break;
                action.idAttacker %= kIds;
                action.idTarget %= kIds;
                action.usGroup %= 4;
                layer->addAction(action);
                break;
            }
            case 1: {
                __MSG_EFFECT__ effect(stream);
                if (effect.failed) break;
                effect.usGroup %= 4;
                for (__MSG_EFFECT_INFO__& entry : effect.vecEffect) entry.idTarget %= kIds;
                layer->addEffect(effect);
                break;
            }
            case 2: {
                __MSG_TALK_INFO__ talk(stream);
                if (talk.failed) break;
                if (talk.vecDialog.empty()) talk.idFighter = op % kIds;
                layer->addBattleEvnetMsg(talk);
                break;
            }
            case 3:
                layer->showActionsAndEffects();
                run(0.5f + float(op % 8));
                break;
            default:
                layer->showBattleEvnet();
                layer->onEventDialogInfoTurnClick(nullptr);
                break;
        }
    }
    stream->release();
    layer->showActionsAndEffects();
    // An action that stalls ends by the watchdog; each other one within a second.
    for (int i = 0; i < kMaxSteps + 2 && !layer->getActions().empty(); ++i)
        run(BattleLayer::kActionWatchdogSeconds + 1);
    run(1);
    check(layer->getActions().empty());
    check(layer->getEffectCache() == nullptr);
    layer->removeFromParentAndCleanup(true);
    scene2d::AutoreleasePool::drain();
    return 0;
}
