// Shared set-up of the battle tests: a game scene with its map layer and the hero, the battle
// processor, fighter records as message fields, animation groups of known durations and a recorder
// of the fighters' callbacks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../Map/MapTestSupport.h"
#include "Battle/BattleAnimation.h"
#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "Battle/BattleMessageProcessor.h"
#include "Game/src/WyButton.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyMessageCenter.h"

namespace battletest {

struct FighterSpec {
    uint32_t id = 0;
    uint32_t look = 780100;
    uint16_t kind = __MSG_FIGHTER__::kKindMonster;
    uint16_t camp = 2;
    uint16_t pos = 1;
    std::string name = "Wolf";
    int32_t hp = 1000, maxHp = 1000, mp = 100, maxMp = 100;
    int level = 10;
    int sp = 0;
    std::vector<std::pair<int, int>> equips;  // part, image
    std::vector<std::pair<int, int>> pngs;    // part, image
};

inline std::string n(const char* type, long long v) { return std::string(type) + ":" + std::to_string(v); }

// The fields of one fighter record.
inline std::vector<std::string> fighterRecord(const FighterSpec& f) {
    std::vector<std::string> out = {n("u32", 0),      n("u32", f.look),  n("u32", 0),
                                    n("u32", 0),      n("i32", f.hp),    n("u8", f.level),
                                    n("u16", 0),      n("u16", f.camp),  n("u32", 0),
                                    n("u16", 0),      "str:" + f.name,   n("u16", f.sp),
                                    n("u16", f.kind), n("u16", f.pos),   n("u32", f.id),
                                    n("i32", f.mp),   n("i32", f.maxHp), n("i32", f.maxMp),
                                    n("u8", 0),       n("u32", 0),       n("u8", long(f.equips.size()))};
    for (const auto& [part, image] : f.equips) {
        out.push_back(n("u8", part));
        out.push_back(n("u32", image));
    }
    out.push_back(n("u32", 0));
    out.push_back(n("u32", 0));
    out.push_back(n("u8", long(f.pngs.size())));
    for (const auto& [part, image] : f.pngs) {
        out.push_back(n("u8", part));
        out.push_back(n("u32", image));
    }
    return out;
}

// 1048 with a sub-code and a record.
inline std::vector<std::string> fighterMessage(int sub, const FighterSpec& f) {
    std::vector<std::string> out = {n("i16", sub)};
    for (const std::string& field : fighterRecord(f)) out.push_back(field);
    return out;
}

// 1040 with a sub-code (and the leaving fighter for 6).
inline std::vector<std::string> battleMessage(int sub, uint32_t fighter = 0, int type = 1) {
    return {n("i16", sub), n("u32", fighter), "u8:0", "u32:0", "u32:0", "u32:0", "u32:0", n("u8", type)};
}

inline void inject(uint16_t id, const std::vector<std::string>& fields) {
    WyMessageCenter::getInstance()->inject(id, fields);
}

// A group of animations (key, milliseconds of each of `frames` frames, loop) drawn only through places.
struct AnimationSpec {
    int key;
    int ms;
    bool loop = false;
    int frames = 2;
};

inline void defineGroup(int group, const std::vector<AnimationSpec>& animations, bool plist = false) {
    WyAnimationGroupData data;
    data.groupId = group;
    for (const AnimationSpec& a : animations) {
        WyAnimationData animation;
        animation.key = a.key;
        animation.flags = a.loop ? WyAnimationData::kFlagLoop : 0;
        for (int i = 0; i < a.frames; ++i) {
            WyAnimationFrameData frame;
            frame.rectW = 40;
            frame.rectH = 60;
            frame.offsetX = -20;
            frame.offsetY = -58;
            frame.durationMs = static_cast<uint16_t>(a.ms);
            animation.frames.push_back(frame);
        }
        data.animations.push_back(animation);
    }
    WyAnimationFactory* factory = WyAnimationFactory::getInstance();
    if (plist)
        factory->definePlistForTest(group, data);
    else
        factory->defineGroupForTest(group, data);
}

// Records the fighters' callbacks by name and fighter tag.
class Recorder : public scene2d::Ref {
public:
    std::vector<std::string> calls;

    void clicked(scene2d::Node* f) { add("clicked", f); }
    void beforeAttack(scene2d::Node* f) { add("beforeAttack", f); }
    void attackBegin(scene2d::Node* f) { add("attackBegin", f); }
    void attackCompleted(scene2d::Node* f) { add("attackCompleted", f); }
    void beattackBegin(scene2d::Node* f) { add("beattackBegin", f); }
    void beattackCompleted(scene2d::Node* f) { add("beattackCompleted", f); }
    void beforeProvoke(scene2d::Node* f) { add("beforeProvoke", f); }
    void magicBegin(scene2d::Node* f) { add("magicBegin", f); }
    void magicEnd(scene2d::Node* f) { add("magicEnd", f); }
    void life(scene2d::Node* f) { add("life", f); }
    void mana(scene2d::Node* f) { add("mana", f); }

    void watch(BattleFighter* f) {
        f->setSelectorOnBeforeAttack(this, S2D_NODEFN(Recorder::beforeAttack));
        f->setSelectorOnAttackBegin(this, S2D_NODEFN(Recorder::attackBegin));
        f->setSelectorOnAttackCompleted(this, S2D_NODEFN(Recorder::attackCompleted));
        f->setSelectorOnBeattackBegin(this, S2D_NODEFN(Recorder::beattackBegin));
        f->setSelectorOnBeattackCompleted(this, S2D_NODEFN(Recorder::beattackCompleted));
        f->setSelectorOnBeforeProvoke(this, S2D_NODEFN(Recorder::beforeProvoke));
        f->setSelectorOnMagicBegin(this, S2D_NODEFN(Recorder::magicBegin));
        f->setSelectorOnMagicEnd(this, S2D_NODEFN(Recorder::magicEnd));
        f->setSelectorOnEffectLife(this, S2D_NODEFN(Recorder::life));
        f->setSelectorOnEffectMana(this, S2D_NODEFN(Recorder::mana));
    }

private:
    void add(const char* what, scene2d::Node* f) {
        calls.push_back(std::string(what) + " " + std::to_string(f->getTag()));
    }
};

// A running game scene with its map layer, the hero (id 1001) and the battle processor listening.
class BattleRig {
public:
    BattleRig() {
        BattleFighter::isShowBlood = true;
        BattleLayer::clearMsgAttackInfo();
        WyAnimationFactory::getInstance()->resetForTest();
        m_map.runGameScene();
        m_hero = m_map.placeHero(300, 300);
        BattleMessageProcessor::getSingleton();
    }
    ~BattleRig() {
        BattleMessageProcessor::purgeSingleton();
        BattleFighter::isShowBlood = true;
        WyAnimationFactory::getInstance()->resetForTest();
    }

    // 1040 sub-code 0: the battle layer on the UI node.
    BattleLayer* begin() {
        inject(1040, battleMessage(0));
        return layer();
    }
    BattleLayer* layer() const { return BattleMessageProcessor::getCurrentBattleLayer(); }
    GameScene* scene() const { return m_map.scene(); }
    MapLayer* mapLayer() const { return m_map.layer(); }
    Hero* hero() const { return m_hero; }
    maptest::MapFixture& map() { return m_map; }

private:
    maptest::MapFixture m_map;
    Hero* m_hero = nullptr;
};

// A tap at the centre of a node through the real dispatcher, a frame before and after.
inline void tapNode(scene2d::Node* node) {
    ASSERT_NE(node, nullptr);
    scene2d::test::tick(0);
    const scene2d::Size& s = node->getContentSize();
    scene2d::test::TouchInjector touch;
    touch.tap(node->toWorld(scene2d::Point(s.width / 2, s.height / 2)));
    scene2d::test::tick(0);
}

// A tap on the fighter's own tap button.
inline void tapFighter(BattleFighter* fighter) {
    ASSERT_NE(fighter, nullptr);
    for (scene2d::Node* child : *fighter->getChildren())
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(child)) return tapNode(button);
    FAIL() << "no tap button on " << fighter->getTag();
}

// A button of the command ring, null before the panel is built.
inline scene2d::Node* ringButton(BattleLayer* layer, int tag) {
    scene2d::Node* ring =
        layer->getCommandPanel() ? layer->getCommandPanel()->getChildByTag(BattleLayer::kRing) : nullptr;
    return ring ? ring->getChildByTag(tag) : nullptr;
}

}  // namespace battletest
