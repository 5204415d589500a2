// One frame of a screen holding 1,000 rows of 40 points, scrolled to the middle: in a list box,
// which hides the rows out of view, and in a plain node, which visits and draws them all. With
// drawing (an off-screen GL frame) and as a walk only (touch re-ranking and layout, no GL).
#include <benchmark/benchmark.h>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyListBox.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

using scene2d::Point;
using scene2d::Size;
using WyEngine::WyListBox;
using WyEngine::WyNode;

namespace {

constexpr int kRows = 1000;
constexpr float kRowHeight = 40;
constexpr unsigned kWidth = 300, kHeight = 400;
constexpr float kMiddle = kRows * kRowHeight / 2;

WyNode* makeRow(int i) {
    WyNode* row = WyNode::node();
    row->setContentSize(Size(float(kWidth), kRowHeight));
    row->setBackgroundColor(scene2d::Color4B(40, 60 + i % 100, 90, 255));
    return row;
}

scene2d::test::Harness::Options options(bool drawing) {
    scene2d::test::Harness::Options o;
    o.drawing = drawing;
    return o;
}

WyEngine::WyBaseScene* runScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::scene();
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    return scene;
}

void BM_FrameListBox1000Rows(benchmark::State& state) {
    scene2d::test::Harness harness(options(state.range(0) != 0));
    WyEngine::WyBaseScene* scene = runScene();
    WyListBox* list = WyListBox::boxWithWidthHeight(kWidth, kHeight);
    for (int i = 0; i < kRows; ++i) list->addItem(makeRow(i));
    list->setPosition(Point(10, 40));
    scene->getUINode()->addChild(list);
    list->setOffset(Point(0, kMiddle), false);
    scene2d::test::tick(0);
    for (auto _ : state) scene2d::test::tick(0);
    int shown = 0;
    for (unsigned i = 0; i < list->itemCount(); ++i) shown += list->itemAt(i)->getIsVisible() ? 1 : 0;
    state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_FrameListBox1000Rows)->ArgName("drawing")->Arg(0)->Arg(1);

void BM_FramePlainNode1000Rows(benchmark::State& state) {
    scene2d::test::Harness harness(options(state.range(0) != 0));
    WyEngine::WyBaseScene* scene = runScene();
    WyNode* holder = WyNode::node();
    holder->setContentSize(Size(float(kWidth), float(kHeight)));
    for (int i = 0; i < kRows; ++i) {
        WyNode* row = makeRow(i);
        row->setAnchorPoint(Point(0, 1));
        row->setPosition(Point(0, float(kHeight) - kRowHeight * float(i)));
        holder->addChild(row);
    }
    holder->setPosition(Point(10, 40 + kMiddle));
    scene->getUINode()->addChild(holder);
    scene2d::test::tick(0);
    for (auto _ : state) scene2d::test::tick(0);
}
BENCHMARK(BM_FramePlainNode1000Rows)->ArgName("drawing")->Arg(0)->Arg(1);

}  // namespace
