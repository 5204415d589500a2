/*
 * Collects group ids as text and passes their numeric values to a job thread, which gives each one
 * to the function held in g_pinner. startLoad copies the numbers out of m_list, so the job never
 * touches the list or this object. When the job has ended, endLoadDat reports to the native target
 * first and the script handler second.
 */
#include "World/PreLoadDat.h"

#include <atomic>

#include "WyAnimationFactory.h"
#include "WyProcessThread.h"
#include "scene2d/Log.h"
#include "scene2d/ScriptEngine.h"

namespace {

void pinGroup(int group) { WyAnimationFactory::getInstance()->donotReleaseAnimationGroup(group); }

// Atomic because the job thread reads it while another thread may be replacing it.
std::atomic<PreLoadDat::GroupPinner> g_pinner{&pinGroup};

}  // namespace

PreLoadDat::~PreLoadDat() {
    m_list.clear();
    // The member is cleared before the release, so nothing reached from there finds a handler on
    // its way out.
    int handler = m_nScriptHandler;
    m_nScriptHandler = 0;
    if (handler != 0) scene2d::ScriptEngineManager::releaseHandler(handler);
}

void PreLoadDat::addDat(const char* id) {
    if (!id) return;
    m_list.push_back(scene2d::RefPtr<WyString>::adopt(new WyString(id)));
}

void PreLoadDat::clearDatList() { m_list.clear(); }

void PreLoadDat::startLoad() {
    if (!m_thread) m_thread = scene2d::RefPtr<WyProcessThread>::adopt(new WyProcessThread());
    if (m_thread->isRunning()) {
        scene2d::log("PreLoadDat::startLoad: a load is running");
        return;
    }
    // Read on the engine thread: the job gets plain numbers and makes no engine object.
    std::vector<int> groups;
    groups.reserve(m_list.size());
    for (const auto& id : m_list) groups.push_back(static_cast<int>(*id));
    m_thread->setRunningJob([groups] { loadDat(groups); });
    m_thread->setCompletionSelector(this, S2D_OBJFN(PreLoadDat::endLoadDat));
    m_thread->run();
}

void PreLoadDat::loadDat(const std::vector<int>& groups) {
    GroupPinner pin = g_pinner.load();
    for (int group : groups) pin(group);
}

void PreLoadDat::endLoadDat(scene2d::Ref*) {
    // Either call-back may purge this object; it stays alive until both have run.
    retain();
    if (m_pTarget && m_selector) (m_pTarget->*m_selector)(this);
    if (m_nScriptHandler != 0) scene2d::ScriptEngineManager::runHandler(m_nScriptHandler, 0);
    release();
}

void PreLoadDat::luaSetReturnSelector(int handler) {
    // Passing the handler already held keeps it: releasing it here would leave the member naming a
    // dead one.
    int old = m_nScriptHandler;
    m_nScriptHandler = handler;
    if (old != 0 && old != handler) scene2d::ScriptEngineManager::releaseHandler(old);
}

void PreLoadDat::setReturnSelector(scene2d::Ref* target, scene2d::ObjectFn fn) {
    m_pTarget = target;
    m_selector = fn;
}

void PreLoadDat::setGroupPinnerForTest(GroupPinner pinner) { g_pinner.store(pinner ? pinner : &pinGroup); }
