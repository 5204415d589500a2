// Warms the texture cache with a list of images, decoded on the image workers, and reports once
// when every image of a run was handled.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scene2d/Ref.h"

namespace scene2d {
class Image;
}

class WyPreLoadImage : public scene2d::Ref {
public:
    static WyPreLoadImage* getInstance();

    void addImage(const char* path);
    // Loads the images added since the last start; an empty list completes at the next frame.
    void start();
    void setCompletionSelector(scene2d::Ref* target, scene2d::ObjectFn fn);
    // Images of the current run (before a start: those added so far), and how many loaded.
    int getCount() const;
    int getLoadedCount() const { return loaded_; }
    bool isRunning() const { return running_; }
    void resetForTest();

private:
    WyPreLoadImage() = default;
    // Engine thread; a null image: missing, undecodable or cached already.
    void handled(unsigned run, const std::string& path, const std::shared_ptr<scene2d::Image>& image);

    std::vector<std::string> images_;
    int count_ = 0;
    int loaded_ = 0;
    int handled_ = 0;
    bool running_ = false;
    unsigned run_ = 0;
    scene2d::Ref* target_ = nullptr;
    scene2d::ObjectFn fn_ = nullptr;
};
