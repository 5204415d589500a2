#include "WyAsyncLoadImage.h"

#include <memory>

#include "WyTexture2D.h"
#include "WyWorkerPool.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"

using namespace scene2d;

namespace {

struct Request {
    std::string path;
    Ref* target;
    TextureFn callback;
};

struct State {
    bool synchronous = false;
    uint64_t nextId = 1;
    std::map<uint64_t, Request> pending;
    std::map<std::string, WyTexture2D*> textures;  // one reference each
};

State& state() {
    static State* s = new State();
    return *s;
}

// Engine thread: the texture for a decoded image, shared by path.
WyTexture2D* textureFor(const std::string& path, Image& image) {
    auto& textures = state().textures;
    auto it = textures.find(path);
    if (it != textures.end()) return it->second;
    auto* texture = new WyTexture2D();
    if (!texture->initWithImage(&image, path)) {
        texture->release();
        return nullptr;
    }
    textures[path] = texture;
    return texture;
}

void complete(uint64_t id, const std::shared_ptr<Image>& image) {
    auto& pending = state().pending;
    auto it = pending.find(id);
    if (it == pending.end()) return;  // cancelled
    Request r = it->second;
    pending.erase(it);
    WyTexture2D* texture = image ? textureFor(r.path, *image) : nullptr;
    if (!texture) {
        log("image not loaded: %s", r.path.c_str());
    } else {
        texture->retain();
        (r.target->*r.callback)(texture);
        texture->release();
    }
    r.target->release();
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
    target->retain();
    s.pending[id] = Request{path, target, callback};
    std::string file(path);
    auto found = s.textures.find(file);
    if (s.synchronous || found != s.textures.end()) {
        std::shared_ptr<Image> image;
        if (found == s.textures.end()) {
            image = std::make_shared<Image>();
            if (!image->initWithFile(file)) image.reset();
        }
        if (s.synchronous) {
            complete(id, image ? image : std::make_shared<Image>());
        } else {
            EngineQueue::post([id, image] { complete(id, image ? image : std::make_shared<Image>()); });
        }
        return;
    }
    WyWorkerPool::images().submit([id, file] {
        auto image = std::make_shared<Image>();
        if (!image->initWithFile(file)) image.reset();
        EngineQueue::post([id, image] { complete(id, image); });
    });
}

void WyAsyncLoadImage::cancelLoadsForTarget(Ref* target) {
    auto& pending = state().pending;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.target == target) {
            Ref* t = it->second.target;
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

WyTexture2D* WyAsyncLoadImage::findTexture(const std::string& path) {
    auto& textures = state().textures;
    auto it = textures.find(path);
    return it == textures.end() ? nullptr : it->second;
}

void WyAsyncLoadImage::removeUnusedTextures() {
    auto& textures = state().textures;
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second->getRefCount() == 1) {
            it->second->release();
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void WyAsyncLoadImage::resetForTest() {
    State& s = state();
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& [id, r] : pending) r.target->release();
    for (auto& [path, t] : s.textures) t->release();
    s.textures.clear();
    s.synchronous = false;
}
