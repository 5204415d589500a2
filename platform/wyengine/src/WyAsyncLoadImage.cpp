/*
 * Decodes images on worker threads and delivers them as shared textures on the engine queue.
 * loadImage() files the request under a fresh id and retains its target; complete() looks that id
 * up again, so removing the record is all a cancel takes. A texture is sought in the texture cache
 * first, then in this loader's own side table. The state has no lock, so only the decoding may run
 * off the engine thread.
 */
#include "WyAsyncLoadImage.h"

#include <memory>
#include <set>

#include "WyTexture2D.h"
#include "WyWorkerPool.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/RefPtr.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;

namespace {

struct Request {
    std::string path;
    Ref* target;
    TextureFn callback;
};

struct State {
    bool synchronous = false;
    // Ids are not reused, so a late completion cannot hit a newer request.
    uint64_t nextId = 1;
    std::map<uint64_t, Request> pending;
    std::set<std::string> paths;  // put into the texture cache by this loader
    // Kept here where a plain texture holds the path in the texture cache.
    std::map<std::string, RefPtr<WyTexture2D>> shadowed;
};

State& state() {
    static State* s = new State();
    return *s;
}

// A plain texture under the path does not count as a hit, because callbacks receive a WyTexture2D;
// the side table is asked next.
WyTexture2D* cachedTexture(const std::string& path) {
    if (auto* t = dynamic_cast<WyTexture2D*>(TextureCache::getInstance()->find(path))) return t;
    auto& shadowed = state().shadowed;
    auto it = shadowed.find(path);
    return it == shadowed.end() ? nullptr : it->second.get();
}

// A null image means either that the texture was already cached or that decoding failed; the cache
// lookup below tells them apart.
void complete(uint64_t id, const std::shared_ptr<Image>& image) {
    State& s = state();
    auto it = s.pending.find(id);
    if (it == s.pending.end()) return;  // cancelled
    // Copied and erased before the callback, which may itself start or cancel loads. The reference
    // on the target now belongs to this function.
    Request r = it->second;
    s.pending.erase(it);
    // Cached meanwhile (another load, a preload): that texture is shared and nothing is uploaded.
    WyTexture2D* texture = cachedTexture(r.path);
    WyTexture2D* fresh = nullptr;
    if (!texture && image) {
        fresh = new WyTexture2D();
        if (fresh->initWithImage(image.get(), r.path)) {
            // A plain texture cached under the path by someone else stays there; this one is kept beside it.
            if (TextureCache::getInstance()->addTexture(r.path, fresh) == fresh) {
                s.paths.insert(r.path);
            } else {
                s.shadowed[r.path].reset(fresh);
            }
            texture = fresh;
        }
    }
    if (!texture) {
        log("image not loaded: %s", r.path.c_str());
    } else {
        // Keeps the texture alive even if the callback empties the caches. On a failed load the
        // target is not called at all.
        texture->retain();
        (r.target->*r.callback)(texture);
        texture->release();
    }
    // Gives back the reference from new; the cache or the side table holds its own by now.
    if (fresh) fresh->release();
    r.target->release();
}

std::shared_ptr<Image> decode(const std::string& path) {
    auto image = std::make_shared<Image>();
    if (!image->initWithFile(path)) image.reset();
    return image;
}

}  // namespace

WyAsyncLoadImage* WyAsyncLoadImage::getInstance() {
    static WyAsyncLoadImage instance;
    return &instance;
}

void WyAsyncLoadImage::loadImage(const char* path, Ref* target, TextureFn callback) {
    if (!path || !*path || !target || !callback) return;
    State& s = state();
    uint64_t id = s.nextId++;
    // Balanced by a release in complete(), cancelLoadsForTarget() or resetForTest(), whichever
    // removes the record.
    target->retain();
    s.pending[id] = Request{path, target, callback};
    std::string file(path);
    const bool cached = cachedTexture(file) != nullptr;
    if (s.synchronous) {
        // In synchronous mode the callback has already run when loadImage() returns.
        complete(id, cached ? nullptr : decode(file));
    } else if (cached) {
        // Still deferred on a cache hit, so outside synchronous mode the callback does not run
        // inside loadImage().
        EngineQueue::post([id] { complete(id, nullptr); });
    } else {
        // The job carries only the id and the path, so the worker never touches the target or its
        // count.
        WyWorkerPool::images().submit([id, file] {
            auto image = decode(file);
            EngineQueue::post([id, image] { complete(id, image); });
        });
    }
}

void WyAsyncLoadImage::cancelLoadsForTarget(Ref* target) {
    auto& pending = state().pending;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.target == target) {
            Ref* t = it->second.target;
            // Every pending load holds its own reference. The record goes first, so none is left
            // pointing to a destroyed target.
            it = pending.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void WyAsyncLoadImage::setSynchronous(bool synchronous) { state().synchronous = synchronous; }

bool WyAsyncLoadImage::isSynchronous() { return state().synchronous; }

int WyAsyncLoadImage::pendingCount() { return int(state().pending.size()); }

WyTexture2D* WyAsyncLoadImage::findTexture(const std::string& path) { return cachedTexture(path); }

void WyAsyncLoadImage::removeUnusedTextures() {
    TextureCache* cache = TextureCache::getInstance();
    auto& paths = state().paths;
    for (auto it = paths.begin(); it != paths.end();) {
        Texture2D* texture = cache->find(*it);
        // A count of 1 is the cache's own reference. Only paths this loader added are visited.
        if (!texture || texture->getRefCount() == 1) {
            cache->remove(*it);
            it = paths.erase(it);
        } else {
            ++it;
        }
    }
    auto& shadowed = state().shadowed;
    for (auto it = shadowed.begin(); it != shadowed.end();) {
        if (it->second->getRefCount() == 1) {
            it = shadowed.erase(it);
        } else {
            ++it;
        }
    }
}

void WyAsyncLoadImage::resetForTest() {
    State& s = state();
    // Moved out first, so a target destroyed by its release finds an empty table. nextId is left
    // alone, which keeps decodes still running from matching later requests.
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& [id, r] : pending) r.target->release();
    for (const auto& path : s.paths) TextureCache::getInstance()->remove(path);
    s.paths.clear();
    s.shadowed.clear();
    s.synchronous = false;
}
