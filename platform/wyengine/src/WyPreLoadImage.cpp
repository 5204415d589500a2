#include "WyPreLoadImage.h"

#include <memory>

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
    const unsigned run = ++run_;
    count_ = int(images.size());
    loaded_ = 0;
    handled_ = 0;
    running_ = true;
    if (images.empty()) {
        EngineQueue::post([this, run] { handled(run, std::string(), false); });
        return;
    }
    for (const auto& path : images) {
        WyWorkerPool::images().submit([this, run, path] {
            Image image;
            bool decoded = image.initWithFile(path);
            EngineQueue::post([this, run, path, decoded] { handled(run, path, decoded); });
        });
    }
}

void WyPreLoadImage::handled(unsigned run, const std::string& path, bool decoded) {
    if (run != run_ || !running_) return;
    if (!path.empty()) {
        ++handled_;
        // The cache decodes on its own; the worker has warmed the file and weeded out bad ones.
        if (decoded && TextureCache::getInstance()->addImage(path)) {
            ++loaded_;
        } else {
            log("preload failed: %s", path.c_str());
        }
    }
    if (handled_ < count_) return;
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
