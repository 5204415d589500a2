// Makes animations from the animation group files (ani/<group>.ani) and the description files
// (ani/plist/<id>.ani), keeping the loaded groups until nothing uses them.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "WyAnimationFile.h"
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"

class WyAnimation;
namespace scene2d {
class Texture2D;
}

// A loaded group, shared by the factory and the animations made from it.
struct WyAnimationGroupEntry {
    WyAnimationGroupData data;
    std::string sheetPath;                      // resolved path of the own sheet, empty when none
    scene2d::RefPtr<scene2d::Texture2D> sheet;  // uploaded at the first draw (engine thread)
    bool sheetTried = false;
    ~WyAnimationGroupEntry();
    scene2d::Texture2D* getSheet();
};

class WyAnimationFactory : public scene2d::Ref {
public:
    using GroupData = WyAnimationGroupData;

    static WyAnimationFactory* getInstance();

    // New autoreleased animations, null when the file or the animation is missing.
    WyAnimation* generateAnimationById(int group, int key);
    WyAnimation* generateAnimationByIndex(int group, int index);
    WyAnimation* generateAnimationFormPlist(int fileId, int key);

    // Loads the group and keeps it loaded; safe from any thread (no GL work).
    void donotReleaseAnimationGroup(int group);
    // Drops the loaded groups neither pinned nor used by a live animation, with their sheets when
    // nothing else holds them.
    void forceRemoveUnusedAnimation();

    bool isGroupLoaded(int group) const;
    bool isPlistLoaded(int fileId) const;

    // Test seams: a group (or a description file) held in memory, served as if it were its file.
    bool defineGroupForTest(int group, const GroupData& data);
    bool definePlistForTest(int fileId, const GroupData& data);
    // Forgets every loaded group, pin and test definition.
    void resetForTest();

private:
    WyAnimationFactory() = default;
    using Table = std::map<int, std::shared_ptr<WyAnimationGroupEntry>>;
    std::shared_ptr<WyAnimationGroupEntry> entryFor(int id, bool plist);
    std::shared_ptr<WyAnimationGroupEntry> load(int id, bool plist);

    mutable std::mutex mutex_;
    Table groups_;
    Table plists_;
    std::set<int> pinned_;
    std::map<int, GroupData> testGroups_;
    std::map<int, GroupData> testPlists_;
};
