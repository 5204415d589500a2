// Shared pieces of the skill and title window tests: the harness with a hero (1001, level 12, 300 hit
// points, 50 mana, 1000 silver, 500 experience) and the skill system, study pages, skill details and
// the readers of what the windows show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../Items/ItemsTestSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Skills/NameAct.h"
#include "Skills/SkillDetailUI.h"
#include "Skills/SkillStudyUI.h"
#include "Skills/SkillSystem.h"
#include "Skills/TitleShow.h"
#include "SkillsTestSupport.h"
#include "WyTile.h"
#include "scene2d/Texture2D.h"

namespace skillwin_test {

using skills_test::num;

struct StudySkill {
    uint32_t id = 1001;
    std::string name = "Fire";
    int16_t level = 0;
    uint16_t max = 3;
    uint8_t can = 1;
    uint32_t icon = 1203;
};

// 1103 sub-code 6 with the skills of one page of a tab of `total`; `count` overrides the number.
inline std::vector<std::string> studyPage(int total, const std::vector<StudySkill>& skills, int count = -1) {
    std::vector<std::string> f = {"u16:6", num("u8", total), num("u8", count < 0 ? int(skills.size()) : count)};
    for (const StudySkill& s : skills) {
        const std::vector<std::string> r = {num("u32", s.id),    "str:" + s.name,   num("u32", s.icon),
                                            num("i16", s.level), num("u16", s.max), num("u8", s.can)};
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

// Skills first..last named S<n>, id n x 1000 + 1.
inline std::vector<StudySkill> skillsNumbered(int first, int last) {
    std::vector<StudySkill> out;
    for (int n = first; n <= last; ++n) {
        StudySkill s;
        s.id = uint32_t(n * 1000 + 1);
        s.name = "S" + std::to_string(n);
        out.push_back(s);
    }
    return out;
}

struct Detail {
    uint32_t id = 4001;
    int16_t level = 1;
    std::string name = "Fire";
    int16_t mana = 40, life = 20;
    uint8_t cool = 2;
    bool attributes = true;
    int16_t max = 3, needLevel = 10;
    std::string prerequisite = "Spark";
    uint32_t money = 500, exp = 400, needRenown = 0, ownRenown = 0, linkB = 22, linkA = 11;
    std::string item = "Scroll";
    int16_t needItems = 0, ownItems = 0;
};

// 1103 sub-code 11 with the detail.
inline std::vector<std::string> detailFields(const Detail& d) {
    std::vector<std::string> f = {"u16:11",        num("u32", d.id),   num("i16", d.level),
                                  "str:" + d.name, num("i16", d.mana), num("i16", d.life),
                                  "i16:0",         num("u8", d.cool),  num("u8", d.attributes ? 1 : 0)};
    if (d.attributes) f.insert(f.end(), {"str:A1", "str:A2", "str:A3"});
    const std::vector<std::string> rest = {"str:Burns",
                                           "str:Burns more",
                                           num("i16", d.max),
                                           num("i16", d.needLevel),
                                           "str:" + d.prerequisite,
                                           num("u32", d.money),
                                           num("u32", d.exp),
                                           "u32:0",
                                           "u32:0",
                                           num("u32", d.needRenown),
                                           num("u32", d.ownRenown),
                                           num("u32", d.linkB),
                                           "str:" + d.item,
                                           num("u32", d.linkA),
                                           num("i16", d.needItems),
                                           num("i16", d.ownItems)};
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

// A title page of the sub-code; titles named T<id>, owned unless listed, with attributes for odd ids.
inline std::vector<std::string> titles(int sub, int total, const std::vector<uint32_t>& ids,
                                       const std::vector<uint32_t>& notOwned = {}) {
    std::vector<std::string> f = {num("u16", sub), num("u8", total), num("u8", int(ids.size()))};
    for (uint32_t id : ids) {
        bool owned = true;
        for (uint32_t n : notOwned) owned = owned && n != id;
        const std::vector<std::string> r = {num("u32", id),
                                            "i32:0",
                                            owned ? "u8:1" : "u8:0",
                                            "str:T" + std::to_string(id),
                                            "str:about " + std::to_string(id),
                                            id % 2 ? "str:+" + std::to_string(id) + " attack" : "str:",
                                            id == 3 ? "str:2 days" : "str:"};
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

inline std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The title text of a button, empty when it has none.
inline std::string titleOf(WyEngine::WyButton* button) {
    if (!button || !button->getTitleTile() || !button->getTitleTile()->getTexture()) return "";
    return button->getTitleTile()->getTexture()->getSourceText();
}

// The picture file of an image, empty when it has none.
inline std::string pictureOf(scene2d::Node* node) {
    auto* image = dynamic_cast<WyEngine::WyImage*>(node);
    if (!image || !image->getTile() || !image->getTile()->getTexture()) return "";
    const std::string path = image->getTile()->getTexture()->getSourcePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

class SkillWindowTest : public items_test::ItemsTest {
protected:
    explicit SkillWindowTest(bool drawing = false) : items_test::ItemsTest(drawing) {}

    void SetUp() override {
        items_test::ItemsTest::SetUp();
        m_vecName.clear();
        skills = SkillSystem::getSingleton();
    }
    void TearDown() override {
        m_vecName.clear();
        items_test::ItemsTest::TearDown();
    }

    // Delivers the message, then lets pushes end and answers close the busy indicator.
    void deliver(const std::vector<std::string>& fields, uint16_t id = 1103) {
        items_test::inject(id, fields);
        settle();
    }
    void settle() {
        run(1);
        if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
        frame();
    }
    SkillStudyUI* study() const {
        return dynamic_cast<SkillStudyUI*>(getCurentSceneWindowController(SkillStudyUI::kTag));
    }
    SkillDetailUI* detail() const {
        return dynamic_cast<SkillDetailUI*>(getCurentSceneWindowController(SkillDetailUI::kTag));
    }
    TitleShow* titleWindow() const { return dynamic_cast<TitleShow*>(getCurentSceneWindowController(TitleShow::kTag)); }
    // The cell template of cell i of the page shown.
    WyEngine::WyNode* cell(int i) const {
        WyEngine::WyTable* table = study() ? study()->currentTable() : nullptr;
        scene2d::Node* c = table ? table->getChildByTag(i) : nullptr;
        return c ? dynamic_cast<WyEngine::WyNode*>(c->getChildByTag(1)) : nullptr;
    }
    std::string cellName(int i) const {
        auto* label = dynamic_cast<WyEngine::WyLabel*>(nodeAt(cell(i), "4"));
        return label ? label->getText() : "";
    }
    void tap(scene2d::Node* node) {
        ASSERT_NE(node, nullptr);
        m_touch.tap(items_test::centreOf(node));
        settle();
    }
    // A swipe over the table box: to the next page (leftwards) or back.
    void swipe(bool next) {
        WyEngine::WyTableBox* box = study()->getTableBox();
        ASSERT_NE(box, nullptr);
        // The middle of the viewport.
        const scene2d::Point mid =
            box->toWorld(scene2d::Point(float(box->getWidth()) / 2, float(box->getHeight()) / 2));
        const float d = next ? -150 : 150;
        // In steps, so a button under the finger sees the content move and lets go.
        m_touch.began(0, mid);
        for (int step = 1; step <= 4; ++step) m_touch.moved(0, scene2d::Point(mid.x + d * float(step) / 4, mid.y));
        m_touch.ended(0, scene2d::Point(mid.x + d, mid.y));
        settle();
    }
    static std::vector<std::vector<std::string>> sent() { return skills_test::sentFields(1103); }

    SkillSystem* skills = nullptr;
};

}  // namespace skillwin_test
