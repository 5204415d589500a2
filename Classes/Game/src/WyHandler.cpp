/*
 * Carries a callback pair between holders and runs it: a member selector on a target, and a script
 * handler reference. A move empties its source, so one holder is left to release the reference.
 * Replacing the script handler goes through clearScriptHandler, which releases the old one, and
 * fire runs the selector before the script.
 */
#include "Game/src/WyHandler.h"

#include <utility>

#include "scene2d/Node.h"

namespace WyEngine {

WyHandler::WyHandler(WyHandler&& other) noexcept
    : m_pTarget(std::exchange(other.m_pTarget, nullptr)),
      m_selector(std::exchange(other.m_selector, nullptr)),
      m_nScriptHandler(std::exchange(other.m_nScriptHandler, 0)) {}

WyHandler& WyHandler::operator=(WyHandler&& other) noexcept {
    if (this == &other) return *this;
    setSelector(std::exchange(other.m_pTarget, nullptr), std::exchange(other.m_selector, nullptr));
    setScriptHandler(std::exchange(other.m_nScriptHandler, 0));
    return *this;
}

void WyHandler::setSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_pTarget = target;
    m_selector = selector;
}

void WyHandler::clearSelectorForTarget(scene2d::Ref* target) {
    if (target && m_pTarget == target) setSelector(nullptr, nullptr);
}

void WyHandler::setScriptHandler(int handler) {
    // The same reference again is kept, not released under its new holder.
    if (handler == m_nScriptHandler) return;
    clearScriptHandler();
    m_nScriptHandler = handler;
}

void WyHandler::clearScriptHandler() {
    // Zeroed before the release, so code that re-enters this holder from there finds nothing left
    // to release twice.
    const int handler = std::exchange(m_nScriptHandler, 0);
    if (handler) scene2d::ScriptEngineManager::releaseHandler(handler);
}

void WyHandler::fire(scene2d::Node* sender) const {
    if (m_pTarget && m_selector) (m_pTarget->*m_selector)(sender);
    // Without a sender the script gets tag 0.
    if (m_nScriptHandler) scene2d::ScriptEngineManager::runHandler(m_nScriptHandler, sender ? sender->getTag() : 0);
}

}  // namespace WyEngine
