// A frame's visit of a large tree, walking and computing transforms, each beside a flat loop over
// the same node data; one touch among many standard handlers.
#include <benchmark/benchmark.h>

#include <vector>

#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"
#include "scene2d/TouchDispatcher.h"

using namespace scene2d;

namespace {

// 100 groups of 99 leaves under one scene: 10 001 nodes with the scene, with varied positions,
// scales, anchors and sizes, and one leaf in 10 hidden.
struct Tree {
    test::Harness harness;
    Scene* scene = nullptr;
    Tree() {
        scene = harness.runNewScene();
        for (int g = 0; g < 100; ++g) {
            Node* group = Node::create();
            group->setPosition(float(g % 10) * 30, float(g / 10) * 40);
            group->setScale(1 + float(g % 3) * 0.25f);
            scene->addChild(group, g % 7);
            for (int i = 0; i < 99; ++i) {
                Node* leaf = Node::create();
                leaf->setPosition(float(i), float(g));
                leaf->setAnchorPoint(Point(0.5f, float(i % 3) * 0.5f));
                leaf->setContentSize(Size(float(8 + i % 5), float(6 + i % 4)));
                leaf->setScaleX(1 + float(i % 4) * 0.5f);
                leaf->setIsVisible(i % 10 != 9);
                group->addChild(leaf, i % 5);
            }
        }
        AutoreleasePool::drain();
    }
};

// The same nodes' data in visiting order, each with the index of its parent (-1 for the scene).
struct FlatNode {
    Point position, anchor;
    Size size;
    float scaleX, scaleY;
    bool relative, visible;
    int parent;
};

void flatten(Node* node, int parent, std::vector<FlatNode>& out) {
    out.push_back({node->getPosition(), node->getAnchorPoint(), node->getContentSize(), node->getScaleX(),
                   node->getScaleY(), node->getRelativeAnchoring(), node->getIsVisible(), parent});
    const int self = int(out.size()) - 1;
    for (int i = 0; i < node->getChildrenCount(); ++i) flatten(node->getChildren()->at(i), self, out);
}

void perNode(benchmark::State& state, int nodes) {
    state.counters["nodes"] = nodes;
    // Seconds per node (shown with an SI prefix: "7n" is 7 ns).
    state.counters["per_node"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A frame's visit with drawing off: visibility and the walk, no transforms.
void BM_VisitTenThousandNodes(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) tree.scene->visit();
    perNode(state, 10001);
}
BENCHMARK(BM_VisitTenThousandNodes);

void BM_FlatVisibilityLoop(benchmark::State& state) {
    Tree tree;
    std::vector<FlatNode> flat;
    flatten(tree.scene, -1, flat);
    for (auto _ : state) {
        int visible = 0;
        for (const FlatNode& n : flat) visible += n.visible;
        benchmark::DoNotOptimize(visible);
    }
    perNode(state, int(flat.size()));
}
BENCHMARK(BM_FlatVisibilityLoop);

// The visit of a drawn frame, every node's transform computed onto the model-view stack, without GL.
void BM_VisitTenThousandNodesWithTransforms(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        render::beginTransformFrame();
        tree.scene->visit();
        render::endFrame();
    }
    perNode(state, 10001);
}
BENCHMARK(BM_VisitTenThousandNodesWithTransforms);

// The same products over the flat data: each visible node's local transform after its parent's.
void BM_FlatTransformLoop(benchmark::State& state) {
    Tree tree;
    std::vector<FlatNode> flat;
    flatten(tree.scene, -1, flat);
    std::vector<AffineTransform> world(flat.size());
    std::vector<unsigned char> shown(flat.size());
    for (auto _ : state) {
        for (size_t i = 0; i < flat.size(); ++i) {
            const FlatNode& n = flat[i];
            shown[i] = n.visible && (n.parent < 0 || shown[size_t(n.parent)]);
            if (!shown[i]) continue;
            AffineTransform t;
            t.a = n.scaleX;
            t.d = n.scaleY;
            const float ax = n.anchor.x * n.size.width, ay = n.anchor.y * n.size.height;
            t.tx = n.position.x - n.scaleX * ax + (n.relative ? 0 : ax);
            t.ty = n.position.y - n.scaleY * ay + (n.relative ? 0 : ay);
            world[i] = n.parent < 0 ? t : world[size_t(n.parent)].after(t);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    perNode(state, int(flat.size()));
}
BENCHMARK(BM_FlatTransformLoop);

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
