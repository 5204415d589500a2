/*
 * Loads animation groups by id, caches them and hands out animations that share them. Group ids
 * and plist ids have separate tables; entryFor() looks there first and calls load() on a miss,
 * where a test definition takes precedence over a file. One mutex guards the tables, the pins and
 * the test definitions. Sheet images are not read with the group but on the first getSheet().
 * forceRemoveUnusedAnimation() drops the entries that nothing but their table still holds.
 */
#include "WyAnimationFactory.h"

#include <string>
#include <vector>

#include "WyAnimation.h"
#include "WyPath.h"
#include "WyResource.h"
#include "scene2d/FileUtils.h"
#include "scene2d/Log.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;

WyAnimationGroupEntry::~WyAnimationGroupEntry() {
    Texture2D* const held = sheet.get();
    if (!held) return;
    // This entry's own reference has to go first, so that a count of 1 below means the cache
    // alone.
    sheet = nullptr;
    // Drop the sheet from the cache when the cache alone still holds it.
    TextureCache* cache = TextureCache::getInstance();
    // held may already be destroyed if the cache did not have it, so its address is compared with
    // the cache's texture before its count is read.
    if (cache->find(sheetPath) == held && held->getRefCount() == 1) cache->remove(sheetPath);
}

Texture2D* WyAnimationGroupEntry::getSheet() {
    if (!sheetTried) {
        // Set before the attempt, so a missing image is logged once instead of being tried again
        // on each draw.
        sheetTried = true;
        if (!sheetPath.empty()) {
            sheet.reset(TextureCache::getInstance()->addImage(sheetPath));
            if (!sheet) log("animation sheet missing: %s", sheetPath.c_str());
        }
    }
    return sheet.get();
}

WyAnimationFactory* WyAnimationFactory::getInstance() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static WyAnimationFactory* factory = new WyAnimationFactory();
    return factory;
}

// Id 12 is read from "12.ani" under "ani", or under "ani/plist" for a plist. Null means the file
// is missing, unreadable or damaged.
std::shared_ptr<WyAnimationGroupEntry> WyAnimationFactory::load(int id, bool plist) {
    // Called with the mutex held.
    auto entry = std::make_shared<WyAnimationGroupEntry>();
    const auto& tests = plist ? testPlists_ : testGroups_;
    auto t = tests.find(id);
    if (t != tests.end()) {
        entry->data = t->second;
    } else {
        std::string name = std::to_string(id) + ".ani";
        WyString file =
            WyPath::getInstance()->getResourceFile(WyString(plist ? "ani/plist" : "ani"), WyString(name.c_str()));
        if (file.isEmpty()) return nullptr;
        unsigned long size = 0;
        unsigned char* bytes = FileUtils::getInstance()->readFile(file.getData(), "rb", &size);
        if (!bytes) return nullptr;
        bool ok = WyAnimationFile::parse(bytes, size, entry->data);
        // The buffer belongs to this function and is freed before the result is checked, which
        // covers both outcomes.
        delete[] bytes;
        if (!ok) {
            log("animation file damaged: %s", file.getData());
            return nullptr;
        }
    }
    entry->sheetPath = wyResolveImage(entry->data.image, "ani/img");
    return entry;
}

// The lock is held through the file read, so two threads asking for one id load it once. A failed
// load is not stored, so the next request tries again.
std::shared_ptr<WyAnimationGroupEntry> WyAnimationFactory::entryFor(int id, bool plist) {
    std::lock_guard<std::mutex> lock(mutex_);
    Table& table = plist ? plists_ : groups_;
    auto it = table.find(id);
    if (it != table.end()) return it->second;
    auto entry = load(id, plist);
    if (entry) table[id] = entry;
    return entry;
}

// When several animations carry the same key, the first one in the file wins. The result is
// autoreleased and keeps the entry in use while it lives.
WyAnimation* WyAnimationFactory::generateAnimationById(int group, int key) {
    auto entry = entryFor(group, false);
    if (!entry) return nullptr;
    const auto& list = entry->data.animations;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].key == key) return static_cast<WyAnimation*>((new WyAnimation(entry, int(i)))->autorelease());
    }
    return nullptr;
}

// Takes the position in the group's list rather than the key; positions outside the list give
// null.
WyAnimation* WyAnimationFactory::generateAnimationByIndex(int group, int index) {
    auto entry = entryFor(group, false);
    if (!entry || index < 0 || index >= int(entry->data.animations.size())) return nullptr;
    return static_cast<WyAnimation*>((new WyAnimation(entry, index))->autorelease());
}

// Same lookup in the plist table, so plist 7 and group 7 never mix.
WyAnimation* WyAnimationFactory::generateAnimationFormPlist(int fileId, int key) {
    auto entry = entryFor(fileId, true);
    if (!entry) return nullptr;
    const auto& list = entry->data.animations;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].key == key) return static_cast<WyAnimation*>((new WyAnimation(entry, int(i)))->autorelease());
    }
    return nullptr;
}

void WyAnimationFactory::donotReleaseAnimationGroup(int group) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pinned even if the load below fails, so a later successful load is protected too.
    pinned_.insert(group);
    if (groups_.count(group)) return;
    auto entry = load(group, false);
    if (entry) groups_[group] = entry;
}

void WyAnimationFactory::forceRemoveUnusedAnimation() {
    std::vector<std::shared_ptr<WyAnimationGroupEntry>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Move the unused entries out, so their sheets are released outside the lock.
        for (Table* table : {&groups_, &plists_}) {
            bool groupsTable = table == &groups_;
            for (auto it = table->begin(); it != table->end();) {
                // A count of 1 is the table's own reference. entryFor() hands out further ones
                // only under this mutex, so the count cannot rise between the check and the move.
                // Pins cover groups only; a plist with the same id can still go.
                if ((!groupsTable || !pinned_.count(it->first)) && it->second.use_count() == 1) {
                    dropped.push_back(std::move(it->second));
                    it = table->erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    dropped.clear();
}

bool WyAnimationFactory::isGroupLoaded(int group) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return groups_.count(group) != 0;
}

bool WyAnimationFactory::isPlistLoaded(int fileId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return plists_.count(fileId) != 0;
}

bool WyAnimationFactory::defineGroupForTest(int group, const GroupData& data) {
    if (!WyAnimationFile::isValid(data)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    testGroups_[group] = data;
    // Drops the cached entry so that the next request uses the new definition; animations made
    // earlier keep the old one.
    groups_.erase(group);
    return true;
}

bool WyAnimationFactory::definePlistForTest(int fileId, const GroupData& data) {
    if (!WyAnimationFile::isValid(data)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    testPlists_[fileId] = data;
    plists_.erase(fileId);
    return true;
}

void WyAnimationFactory::resetForTest() {
    // Declared outside the locked block, so the swapped-out entries and their sheets are released
    // after the mutex is free.
    Table a, b;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        a.swap(groups_);
        b.swap(plists_);
        pinned_.clear();
        testGroups_.clear();
        testPlists_.clear();
    }
}
