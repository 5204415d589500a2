// The skill study, skill detail and title windows drawn into the frame and written as PNGs under
// the build tree, with the names, the study buttons, the detail texts and the special plates read
// back from the pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SkillWindowSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace skillwin_test;
using widgets_test::pixelsNear;

namespace {

// Adds reading back the frame to the window fixture, so that tests can look for colours inside the
// area of a given node.
class SkillDrawingTest : public SkillWindowTest {
protected:
    SkillDrawingTest() : SkillWindowTest(true) {}

    // The frame read back, also written as the named PNG.
    scene2d::Image shoot(const std::string& name) {
        // Time advances and a frame is drawn before the read, so the pixels show the windows as
        // they stand after the latest messages and taps.
        run(1);
        frame();
        scene2d::Image shot;
        EXPECT_TRUE(scene2d::GLView::shared()->readPixels(shot));
        const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Skills/" + name;
        EXPECT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
        // This overload of file_size throws when the file is absent, so a PNG that was not written
        // fails the test as an empty one does.
        EXPECT_GT(std::filesystem::file_size(png), 0u);
        return shot;
    }
};

}  // namespace

TEST_F(SkillDrawingTest, SkillWindows_StudyDetailAndTitleWindowsDrawn) {
    std::vector<StudySkill> page = skillsNumbered(1, 5);
    page[0].name = "火球术";
    page[0].level = 2;
    page[1].name = "冰箭";
    page[2].name = "雷击";
    page[2].level = 3;
    page[2].can = 0;
    deliver(studyPage(11, page));
    ASSERT_NE(study(), nullptr);
    const scene2d::Image studyShot = shoot("skill-study-window.png");
    const scene2d::Color4B white(255, 255, 255, 255);
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(pixelsNear(studyShot, nodeAt(cell(i), "4"), white, 40), 3) << "name of skill " << i;
        EXPECT_GT(pixelsNear(studyShot, nodeAt(cell(i), "2"), white, 40), 3) << "study button title " << i;
    }

    Detail d;
    d.name = "火球术";
    deliver(detailFields(d));
    ASSERT_NE(detail(), nullptr);
    const scene2d::Image detailShot = shoot("skill-detail-window.png");
    for (const char* box : {"1", "21", "3", "5", "51"})
        EXPECT_GT(pixelsNear(detailShot, nodeAt(detail()->getWindow(), box), white, 60), 3) << "box " << box;
    // Both skill windows are closed and settled first, so the title window is drawn without them
    // in the frame.
    removeCurentSceneWindowController(detail());
    removeCurentSceneWindowController(study());
    settle();

    deliver(titles(16, 3, {1, 2, 3}, {2}));
    ASSERT_NE(titleWindow(), nullptr);
    tap(titleWindow()->getWindow()->getChildByTag(TitleShow::kSpecialTab));
    // The same list is delivered again after the tap on the special tab, standing in for the
    // server's answer to the newly chosen tab.
    deliver(titles(16, 3, {1, 2, 3}, {2}));
    const scene2d::Image titleShot = shoot("title-window.png");
    const scene2d::Color4B green(145, 221, 12, 255), red(254, 95, 106, 255);
    WyEngine::WyListBox* list = titleWindow()->getListBox();
    // Row 0 is title 1 and row 1 is title 2. Only title 2 is in the last list given to titles, and
    // that is what turns its name red instead of green.
    EXPECT_GT(pixelsNear(titleShot, list->itemAt(0)->getChildByTag(1), green, 40), 3);
    EXPECT_GT(pixelsNear(titleShot, list->itemAt(1)->getChildByTag(1), red, 60), 1);
    EXPECT_GT(pixelsNear(titleShot, titleWindow()->getWindow()->getChildByTag(TitleShow::kNameLabel), white, 40), 3);
    EXPECT_TRUE(titleWindow()->getWindow()->getChildByTag(TitleShow::kLeftPlate)->getIsVisible());
}
