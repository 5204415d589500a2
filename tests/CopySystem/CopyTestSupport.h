// Shared set-up of the copy reward tests: the game scene over the compiled resources with map 2001
// and the hero (role 1001) on it, the copy system made, sent messages recorded; builders of the
// copy answers in field notation.
#pragma once
#include <string>
#include <vector>

#include "../Quests/QuestTestSupport.h"
#include "CopySystem/CopySystem.h"
#include "CopySystem/HeroCopyAward.h"
#include "CopySystem/TeamCopyAward.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Items/ConfirmationWindow.h"

namespace copytest {

using maptest::MapFixture;
using questtest::notation;
using questtest::sentNotations;
using questtest::text;

struct Drop {
    uint32_t icon;
    uint32_t kind;
    std::string name;
    uint32_t amount;
};

inline void append(std::vector<std::string>& f, const std::vector<Drop>& drops) {
    f.push_back("u8:" + std::to_string(drops.size()));
    for (const Drop& d : drops)
        for (const std::string& v : {"u32:" + std::to_string(d.icon), "u32:" + std::to_string(d.kind), "str:" + d.name,
                                     "u32:" + std::to_string(d.amount)})
            f.push_back(v);
}

// The box contents (action 3, or the body of action 7 before its countdown).
inline std::vector<std::string> contents(const std::vector<Drop>& free, const std::vector<Drop>& paid, int action = 3,
                                         int32_t record = 77) {
    std::vector<std::string> f = {"i16:" + std::to_string(action), "i32:" + std::to_string(record)};
    append(f, free);
    append(f, paid);
    f.push_back("u32:0");
    return f;
}

inline std::vector<std::string> soloStart(const std::vector<Drop>& free, const std::vector<Drop>& paid,
                                          int32_t seconds) {
    std::vector<std::string> f = contents(free, paid, 7);
    f.push_back("i32:" + std::to_string(seconds));
    return f;
}

inline std::vector<std::string> teamStart(const std::vector<int32_t>& members) {
    std::vector<std::string> f = {"i16:0", "u32:1", "u32:2", "u8:" + std::to_string(members.size())};
    for (int32_t id : members) {
        f.push_back("i32:" + std::to_string(id));
        f.push_back("i32:0");
    }
    return f;
}

inline std::vector<std::string> result(uint32_t role, const Drop& d, int paid, int action = 8) {
    return {"i16:" + std::to_string(action),  "u32:" + std::to_string(role),
            "u32:" + std::to_string(d.kind),  "str:" + d.name,
            "u32:" + std::to_string(d.icon),  "u8:" + std::to_string(paid),
            "u32:" + std::to_string(d.amount)};
}

inline HeroCopyAward* boxWindow() {
    return dynamic_cast<HeroCopyAward*>(getCurentSceneWindowController(HeroCopyAward::kWindowTag));
}

inline TeamCopyAward* teamWindow() {
    return dynamic_cast<TeamCopyAward*>(getCurentSceneWindowController(TeamCopyAward::kWindowTag));
}

inline std::string labelText(WyEngine::WyNode* node) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(node);
    return label && label->getText() ? label->getText() : "";
}

// What a box shows: its name label, or "" while it shows none.
inline std::string boxName(HeroCopyAward* w, int box) { return labelText(w->boxPart(box, HeroCopyAward::kPartName)); }

inline bool hasArrow(HeroCopyAward* w, int box) {
    WyEngine::WyNode* place = w->boxPart(box, HeroCopyAward::kPartArrowPlace);
    return place && place->getChildByTag(HeroCopyAward::kArrowTag);
}

// The open confirmation dialogs on the UI node.
inline std::vector<ConfirmationWindow*> confirmations() {
    std::vector<ConfirmationWindow*> out;
    for (scene2d::Node* child : *questtest::uiNode()->getChildren())
        if (auto* c = dynamic_cast<ConfirmationWindow*>(child)) out.push_back(c);
    return out;
}

// All the texts of the labels under a node.
inline std::string labelsUnder(scene2d::Node* node) {
    std::string out;
    if (!node) return out;
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node))
        if (label->getText()) out += label->getText();
    if (scene2d::NodeArray* children = node->getChildren())
        for (scene2d::Node* child : *children) out += labelsUnder(child);
    return out;
}

// The game scene with map 2001 and the hero; no copy window open.
class CopyFixture : public questtest::QuestFixture {
public:
    CopyFixture() {
        EXPECT_TRUE(loadMap());
        hero = placeHero(300, 300);
        scene()->closeLoadWin();
        CopySystem::getSingleton();
        WyNetProbe::setRecording(true);
        WyNetProbe::clear();
    }
    ~CopyFixture() {
        removeCurentSceneWindowController(HeroCopyAward::kWindowTag);
        removeCurentSceneWindowController(TeamCopyAward::kWindowTag);
        CopySystem::purgeSingleton();
    }

    // The box window of a copy played alone, its push animation done.
    HeroCopyAward* soloBoxes(const std::vector<Drop>& free, const std::vector<Drop>& paid, int32_t seconds = 30) {
        inject(1170, soloStart(free, paid, seconds));
        scene2d::test::advance(1.0f, 0.1f);
        WyNetProbe::clear();
        return boxWindow();
    }

    Hero* hero = nullptr;
};

}  // namespace copytest
