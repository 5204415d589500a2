// One frame's visit of a large tree (drawing off) and one touch among many standard handlers.
#include <benchmark/benchmark.h>

#include <vector>

#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"
#include "scene2d/TouchDispatcher.h"

using namespace scene2d;

namespace {

// 100 groups of 99 leaves under one scene: 10 001 nodes with the scene.
void BM_VisitTenThousandNodes(benchmark::State& state) {
    test::Harness harness;
    Scene* scene = harness.runNewScene();
    int nodes = 1;
    for (int g = 0; g < 100; ++g) {
        Node* group = Node::create();
        scene->addChild(group, g % 7);
        ++nodes;
        for (int i = 0; i < 99; ++i) {
            Node* leaf = Node::create();
            leaf->setPosition(float(i), float(g));
            group->addChild(leaf, i % 5);
            ++nodes;
        }
    }
    AutoreleasePool::drain();
    for (auto _ : state) scene->visit();
    state.counters["nodes"] = nodes;
    // Seconds per node visited (shown with an SI prefix: "7n" is 7 ns).
    state.counters["per_node"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VisitTenThousandNodes);

class Handler : public Ref, public StandardTouchDelegate {
public:
    void touchesBegan(TouchSet* s) override { seen += s->count(); }
    long seen = 0;
};

void BM_TouchAmongThousandStandardDelegates(benchmark::State& state) {
    test::Harness harness;
    std::vector<Handler*> handlers;
    for (int i = 0; i < 1000; ++i) {
        auto* h = new Handler();
        Director::getInstance()->getTouchDispatcher()->addStandardDelegate(h, i % 3 == 0 ? -128 : 0);
        handlers.push_back(h);
    }
    auto* touch = new Touch(1, Point(10, 10));
    TouchSet set;
    set.add(touch);
    for (auto _ : state) Director::getInstance()->getTouchDispatcher()->touchesBegan(&set);
    touch->release();
    for (Handler* h : handlers) h->release();
}
BENCHMARK(BM_TouchAmongThousandStandardDelegates);

}  // namespace
