#include "scene2d/Ref.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "scene2d/AutoreleasePool.h"

namespace scene2d {

std::size_t detail::unmarkedDestroyHooks;  // non-null entries of the unmarked list
std::atomic<std::size_t> detail::liveRefs{0};

namespace {

// The thread that loads the library runs the engine. Objects made and dropped by workers were
// never registered anywhere, so their destruction skips the hooks (the registries are not locked).
const std::thread::id engineThread = std::this_thread::get_id();

// Plain zero-initialised state, usable before and after every other static. A removal during a
// walk leaves a null slot; the outermost walk closes the gaps of the unmarked list.
constexpr int kMarks = 8;
RefDestroyHook markedHooks[kMarks];          // by mark bit
std::vector<RefDestroyHook>* unmarkedHooks;  // made at the first unmarked hook, never freed
int walking;
bool unmarkedGaps;

}  // namespace

uint8_t addRefDestroyHook(RefDestroyHook hook, bool marked) {
    if (!hook) return 0;
    for (int i = 0; i < kMarks; ++i)
        if (markedHooks[i] == hook) return uint8_t(1u << i);
    if (unmarkedHooks && std::find(unmarkedHooks->begin(), unmarkedHooks->end(), hook) != unmarkedHooks->end())
        return 0;
    if (marked) {
        for (int i = 0; i < kMarks; ++i) {
            if (!markedHooks[i]) {
                markedHooks[i] = hook;
                return uint8_t(1u << i);
            }
        }
    }
    if (!unmarkedHooks) unmarkedHooks = new std::vector<RefDestroyHook>();
    unmarkedHooks->push_back(hook);
    ++detail::unmarkedDestroyHooks;
    return 0;
}

void removeRefDestroyHook(RefDestroyHook hook) {
    if (!hook) return;
    for (RefDestroyHook& slot : markedHooks)
        if (slot == hook) slot = nullptr;
    if (!unmarkedHooks) return;
    auto it = std::find(unmarkedHooks->begin(), unmarkedHooks->end(), hook);
    if (it == unmarkedHooks->end()) return;
    --detail::unmarkedDestroyHooks;
    if (walking) {
        *it = nullptr;
        unmarkedGaps = true;
    } else {
        unmarkedHooks->erase(it);
    }
}

void Ref::runDestroyHooks() {
    const uint8_t marks = destroyMarks_;
    if (std::this_thread::get_id() != engineThread) return;
    ++walking;
    // Hooks added during the walk first hear the next object.
    const std::size_t unmarked = unmarkedHooks ? unmarkedHooks->size() : 0;
    for (unsigned m = marks; m; m &= m - 1)
        if (RefDestroyHook hook = markedHooks[__builtin_ctz(m)]) hook(this);
    for (std::size_t i = 0; i < unmarked && i < unmarkedHooks->size(); ++i)
        if (RefDestroyHook hook = (*unmarkedHooks)[i]) hook(this);
    if (--walking == 0 && unmarkedGaps) {
        unmarkedHooks->erase(std::remove(unmarkedHooks->begin(), unmarkedHooks->end(), nullptr), unmarkedHooks->end());
        unmarkedGaps = false;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

Ref* Ref::copyWithZone(Zone*) { return nullptr; }

void Ref::update(float) {}

}  // namespace scene2d
