/*
 * Loads a batch of images into the texture cache ahead of use and reports once when the batch is
 * finished. start() takes the collected paths, has the worker pool decode those not yet cached,
 * and each result comes back through EngineQueue to handled(), which makes the texture and counts.
 * A path that fails still counts as handled, so one bad image cannot hold back the completion
 * call.
 */
#include "WyPreLoadImage.h"

#include <memory>

#include "WyTexture2D.h"
#include "WyWorkerPool.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;

WyPreLoadImage* WyPreLoadImage::getInstance() {
    static WyPreLoadImage* instance = new WyPreLoadImage();
    return instance;
}

void WyPreLoadImage::addImage(const char* path) {
    if (path && *path) images_.push_back(path);
}

int WyPreLoadImage::getCount() const { return running_ ? count_ : int(images_.size()); }

void WyPreLoadImage::setCompletionSelector(Ref* target, ObjectFn fn) {
    target_ = target;
    fn_ = fn;
}

void WyPreLoadImage::start() {
    std::vector<std::string> images;
    images.swap(images_);
    // Results carry the number of their run. Starting again, or resetting, changes run_, so late
    // results of an older batch are dropped in handled().
    const unsigned run = ++run_;
    count_ = int(images.size());
    loaded_ = 0;
    handled_ = 0;
    running_ = true;
    if (images.empty()) {
        // An empty batch also completes through the queue; the empty path marks it, which cannot
        // clash with a real entry because addImage refuses empty paths.
        EngineQueue::post([this, run] { handled(run, std::string(), nullptr); });
        return;
    }
    TextureCache* cache = TextureCache::getInstance();
    for (const auto& path : images) {
        if (cache->find(path)) {
            EngineQueue::post([this, run, path] { handled(run, path, nullptr); });
            continue;
        }
        WyWorkerPool::images().submit([this, run, path] {
            auto image = std::make_shared<Image>();
            if (!image->initWithFile(path)) image.reset();
            EngineQueue::post([this, run, path, image] { handled(run, path, image); });
        });
    }
}

void WyPreLoadImage::handled(unsigned run, const std::string& path, const std::shared_ptr<Image>& image) {
    if (run != run_ || !running_) return;
    if (!path.empty()) {
        ++handled_;
        TextureCache* cache = TextureCache::getInstance();
        // Looked up again because the path may have been cached since start(), for example when it
        // was added twice.
        Texture2D* texture = cache->find(path);
        if (!texture && image) {
            // Uploaded from the worker's pixels; the texture still reloads from the path.
            auto* fresh = new WyTexture2D();
            if (fresh->initWithImage(image.get(), path)) texture = cache->addTexture(path, fresh);
            fresh->release();
        }
        if (texture) {
            ++loaded_;
        } else {
            log("preload failed: %s", path.c_str());
        }
    }
    if (handled_ < count_) return;
    // Cleared before the callback, so the callback can call start() for another batch.
    running_ = false;
    if (target_ && fn_) (target_->*fn_)(this);
}

void WyPreLoadImage::resetForTest() {
    images_.clear();
    count_ = loaded_ = handled_ = 0;
    running_ = false;
    ++run_;
    target_ = nullptr;
    fn_ = nullptr;
}
