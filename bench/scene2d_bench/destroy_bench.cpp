// The cost of destroying an engine object that no registry knows, in a running game's setting:
// touch delegates of both kinds registered, scheduled nodes alive, the message centre's hook in.
#include <benchmark/benchmark.h>

#include <vector>

#include "WyMessageCenter.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Scheduler.h"
#include "scene2d/Testing.h"
#include "scene2d/TouchDispatcher.h"

using namespace scene2d;

namespace {

class StandardProbe : public Ref, public StandardTouchDelegate {};

class TargetedProbe : public Ref, public TargetedTouchDelegate {};

class Plain : public Ref {
public:
    int value = 0;
};

class Ticker : public Node {
public:
    void tick(float) {}
};

// 50 standard and 50 targeted delegates at priorities 0 to 2, as a game screen has them.
std::vector<Ref*> registerDelegates(TouchDispatcher* touches) {
    std::vector<Ref*> held;
    for (int i = 0; i < 50; ++i) {
        auto* s = new StandardProbe();
        touches->addStandardDelegate(s, i % 3);
        held.push_back(s);
        auto* t = new TargetedProbe();
        touches->addTargetedDelegate(t, i % 3, false);
        held.push_back(t);
    }
    return held;
}

void releaseAll(TouchDispatcher* touches, const std::vector<Ref*>& held) {
    touches->removeAll();
    for (Ref* r : held) r->release();
}

void BM_DestroyPlainRefInGame(benchmark::State& state) {
    test::Harness harness;
    WyMessageCenter::getInstance();  // installs its destroy hook
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    std::vector<Ref*> held = registerDelegates(touches);
    for (int i = 0; i < 100; ++i) {
        auto* n = new Ticker();
        n->schedule(S2D_SCHEDULE(Ticker::tick), 0.5f);
        held.push_back(n);
    }
    for (auto _ : state) {
        auto* p = new Plain();
        benchmark::DoNotOptimize(p);
        p->release();
    }
    releaseAll(touches, held);
}
BENCHMARK(BM_DestroyPlainRefInGame);

// Register a plain delegate of both kinds among the same 100 and destroy it (no engine object).
void BM_RegisterAndDestroyDelegateInGame(benchmark::State& state) {
    test::Harness harness;
    WyMessageCenter::getInstance();
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    std::vector<Ref*> held = registerDelegates(touches);
    struct Both : TargetedTouchDelegate, StandardTouchDelegate {};
    for (auto _ : state) {
        auto* d = new Both();
        touches->addTargetedDelegate(d, 1, false);
        touches->addStandardDelegate(d, 1);
        delete d;
    }
    releaseAll(touches, held);
}
BENCHMARK(BM_RegisterAndDestroyDelegateInGame);

void BM_DestroyPlainRefAlone(benchmark::State& state) {
    test::Harness harness;
    for (auto _ : state) {
        auto* p = new Plain();
        benchmark::DoNotOptimize(p);
        p->release();
    }
}
BENCHMARK(BM_DestroyPlainRefAlone);

}  // namespace
