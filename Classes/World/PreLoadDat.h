// The animation groups kept resident from the start: the data preload script fills the list of
// group ids and starts the load, which pins each group on the job thread.
#pragma once
#include <vector>

#include "World/GameSingleton.h"
#include "WyProcessThread.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class PreLoadDat : public GameSingleton<PreLoadDat> {
public:
    PreLoadDat() = default;
    ~PreLoadDat() override;

    // Appends the id (decimal text); a null text is ignored.
    void addDat(const char* id);
    void clearDatList();
    // Pins the listed groups on the job thread. The job gets the ids' values (0 for a non-number)
    // as a copy, so the list may change while it runs. Ignored (one log line) while a load runs.
    void startLoad();
    // Takes over `handler`, releasing the one held before.
    void luaSetReturnSelector(int handler);
    // The native completion: `fn` on `target` (not retained) with this object.
    void setReturnSelector(scene2d::Ref* target, scene2d::ObjectFn fn);

    // Job thread: each group, in order, to the animation factory as one that stays loaded.
    static void loadDat(const std::vector<int>& groups);
    // Engine thread, once the job has ended: the native completion, then the script handler with 0.
    void endLoadDat(scene2d::Ref* thread);

    int getDatCount() const { return static_cast<int>(m_list.size()); }
    scene2d::Ref* getReturnTarget() const { return m_pTarget; }
    int getScriptHandler() const { return m_nScriptHandler; }

    // Test seam: what the job hands each group to instead of the animation factory.
    using GroupPinner = void (*)(int group);
    static void setGroupPinnerForTest(GroupPinner pinner);

private:
    std::vector<scene2d::RefPtr<WyString>> m_list;
    scene2d::RefPtr<WyProcessThread> m_thread;
    scene2d::Ref* m_pTarget = nullptr;
    scene2d::ObjectFn m_selector = nullptr;
    int m_nScriptHandler = 0;
};
