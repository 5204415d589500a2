// What a widget calls when something happens to it: a target object with a selector, then a script
// handler. The holder owns the script handler reference: replacing it or destroying the holder
// releases it. The target is not retained; an owner that goes first clears itself out.
#pragma once
#include "scene2d/Ref.h"
#include "scene2d/ScriptEngine.h"

namespace scene2d {
class Node;
}

namespace WyEngine {

class WyHandler {
public:
    WyHandler() = default;
    ~WyHandler() { clearScriptHandler(); }
    WyHandler(const WyHandler&) = delete;
    WyHandler& operator=(const WyHandler&) = delete;
    WyHandler(WyHandler&& other) noexcept;
    WyHandler& operator=(WyHandler&& other) noexcept;

    void setSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    // Forgets the selector when it targets `target` (null matches nothing).
    void clearSelectorForTarget(scene2d::Ref* target);
    // Takes over the reference (0 = none) and releases the one held before.
    void setScriptHandler(int handler);
    void clearScriptHandler();

    // The selector with `sender`, then the script handler with the sender's tag. Each is read when
    // its turn comes, so a selector may replace or clear the script handler before it runs. The
    // holder must outlive the call: its owner holds a reference to itself while firing.
    void fire(scene2d::Node* sender) const;
    // Only the script handler, with these arguments; 0 when there is none.
    template <class... Args>
    int runScript(Args... args) const {
        return m_nScriptHandler ? scene2d::ScriptEngineManager::runHandler(m_nScriptHandler, args...) : 0;
    }

    scene2d::Ref* getTarget() const { return m_pTarget; }
    scene2d::NodeFn getSelector() const { return m_selector; }
    int getScriptHandler() const { return m_nScriptHandler; }

private:
    scene2d::Ref* m_pTarget = nullptr;
    scene2d::NodeFn m_selector = nullptr;
    int m_nScriptHandler = 0;
};

}  // namespace WyEngine
