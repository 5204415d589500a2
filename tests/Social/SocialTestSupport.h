// The team and friend systems on a running game scene with the hero (id 1001) on it, the texts and
// the dialog pictures of the compiled resources, and the net probe recording.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Map/MapTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Items/ConfirmationWindow.h"
#include "Social/FriendSystem.h"
#include "Social/FriendWindow.h"
#include "Social/MailSystem.h"
#include "Social/TeamSystem.h"
#include "Social/TeamWindow.h"
#include "WyNetProbe.h"
#include "WyTesting.h"

namespace socialtest {

// One member record of 1026 in field notation, with its look parts.
inline std::vector<std::string> member(int id, const std::string& name, int position, int flags = 0,
                                       const std::vector<std::pair<int, int>>& parts = {}) {
    std::vector<std::string> out = {"i32:" + std::to_string(id),
                                    "str:" + name,
                                    "u32:100101",
                                    "i32:300",
                                    "i32:400",
                                    "i32:50",
                                    "i32:80",
                                    "u16:1",
                                    "u16:12",
                                    "u8:" + std::to_string(position),
                                    "u8:" + std::to_string(flags),
                                    "u8:0",
                                    "u8:" + std::to_string(parts.size())};
    for (const auto& [key, item] : parts) {
        out.push_back("u8:" + std::to_string(key));
        out.push_back("i32:" + std::to_string(item));
    }
    return out;
}

// A message: its leading fields, then each record's.
inline std::vector<std::string> join(std::vector<std::string> head,
                                     const std::vector<std::vector<std::string>>& records) {
    for (const auto& r : records) head.insert(head.end(), r.begin(), r.end());
    return head;
}

// One list entry of 1019.
inline std::vector<std::string> entry(int id, const std::string& name, int value = 0) {
    return {"i32:" + std::to_string(id), "str:" + name, "u8:1", "u32:20", "u32:" + std::to_string(value)};
}

inline void inject(uint16_t id, const std::vector<std::string>& notation) {
    WyMessageCenter::getInstance()->inject(id, notation);
}

// Every message sent with the id, each in field notation.
inline std::vector<std::vector<std::string>> sent(uint16_t id) {
    std::vector<std::vector<std::string>> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(wytest::formatFields(m.fields));
    return out;
}

// A tap at the centre of a node, through the real dispatcher.
inline void tapNode(scene2d::Node* node) {
    ASSERT_NE(node, nullptr);
    scene2d::test::tick(0);  // a node shown since the last frame takes touches once it is drawn
    const scene2d::Size& s = node->getContentSize();
    scene2d::test::TouchInjector touch;
    touch.tap(node->toWorld(scene2d::Point(s.width / 2, s.height / 2)));
    scene2d::test::tick(0);
}

// Holds a team row until it lifts, carries it onto another row and lets go; false without the rows.
inline bool dragRow(TeamWindow* window, int from, int onto) {
    WyEngine::WyNode* a = window ? window->teamRow(from) : nullptr;
    WyEngine::WyNode* b = window ? window->teamRow(onto) : nullptr;
    if (!a || !b) return false;
    const scene2d::Size s = a->getContentSize();
    const scene2d::Point start = a->toWorld(scene2d::Point(s.width / 4, s.height / 2));
    const scene2d::Point end = b->toWorld(scene2d::Point(s.width / 4, s.height / 2));
    scene2d::test::TouchInjector touch;
    touch.began(1, start);
    scene2d::test::advance(0.8f, 0.1f);
    touch.moved(1, scene2d::Point(start.x, (start.y + end.y) / 2));
    touch.moved(1, end);
    touch.ended(1, end);
    scene2d::test::tick(0);
    return true;
}

inline bool busyShown() {
    return WyEngine::WyActivityIndicator::_singleton && WyEngine::WyActivityIndicator::_singleton->isShown();
}

inline void closeBusy() {
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
}

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer = f.runGameScene();
        hero = f.placeHero(600, 600);
        team = TeamSystem::getSingleton();
        friends = FriendSystem::getSingleton();
        friends->init();
        WyNetProbe::clear();
    }

    // The dialogs on the running scene's UI node, oldest first.
    std::vector<ConfirmationWindow*> dialogs() const {
        std::vector<ConfirmationWindow*> out;
        if (!f.scene() || !f.scene()->getUINode()) return out;
        for (scene2d::Node* n : *f.scene()->getUINode()->getChildren())
            if (auto* w = dynamic_cast<ConfirmationWindow*>(n)) out.push_back(w);
        return out;
    }
    ConfirmationWindow* topDialog() const {
        const auto all = dialogs();
        return all.empty() ? nullptr : all.back();
    }

    maptest::MapFixture f;
    MapLayer* layer = nullptr;
    Hero* hero = nullptr;
    TeamSystem* team = nullptr;
    FriendSystem* friends = nullptr;
};

}  // namespace socialtest
