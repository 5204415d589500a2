// A frame animation of an animation group, played with game time once started. Made by
// WyAnimationFactory.
#pragma once
#include <memory>

#include "WySceneElement.h"

namespace scene2d {
class Texture2D;
}
struct WyAnimationData;
struct WyAnimationFrameData;
struct WyAnimationGroupEntry;

class WyAnimation : public WySceneElement {
public:
    static constexpr int kPlaceCount = 26;

    WyAnimation(std::shared_ptr<WyAnimationGroupEntry> group, int index);
    ~WyAnimation() override;

    int getGroupId() const;
    int getKey() const;
    int getIndex() const { return index_; }

    void setMirror(bool mirror) { mirror_ = mirror; }
    bool isMirror() const { return mirror_; }

    // 1: every finished pass is reported; 0: only the end of a play-once animation.
    void setPlayFlag(int flag) { playFlag_ = flag; }
    int getPlayFlag() const { return playFlag_; }
    // fps > 0 replaces every frame duration by 1/fps; loops > 0 plays that many passes and holds.
    void setPlaySettings(float fps, int loops);
    void setCompletionSelector(scene2d::Ref* target, scene2d::ObjectFn fn);
    float getDuration() const;  // one pass, seconds
    bool isDone() const { return done_; }
    bool isStarted() const { return started_; }
    int getCurrentFrame() const { return frame_; }
    int getFrameCount() const;

    void start() override;
    void cleanup() override;
    scene2d::Rect getFrameRect() override;
    void draw() override;

    // Draws the current frame in the current node, whose y-up pixel space of size spacePx serves as
    // a y-down space. Non-empty places replace the own picture.
    void drawEx(const scene2d::Size& spacePx, scene2d::Texture2D* const* places = nullptr);
    // The own picture of the current frame.
    void drawPicture(const scene2d::Size& spacePx);
    // Each non-empty place 0..25 in order, its cell of the current frame at the frame's offset.
    void drawLayers(const scene2d::Size& spacePx, scene2d::Texture2D* const* places);

    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;

    // Called by the frame driver with the frame's game time.
    void advance(float dt);
    const std::shared_ptr<WyAnimationGroupEntry>& getGroupEntry() const { return group_; }

private:
    const WyAnimationData& data() const;
    const WyAnimationFrameData& currentFrame() const;
    float frameDuration(int i) const;
    bool flipped() const;
    float contentScale() const;
    void report();
    void drawQuad(scene2d::Texture2D* texture, const scene2d::Rect& srcPx, float offX, float offY, float wPx, float hPx,
                  float spaceHeightPts);

    std::shared_ptr<WyAnimationGroupEntry> group_;
    int index_ = 0;
    bool mirror_ = false;
    int playFlag_ = 0;
    float fps_ = 0;
    int loops_ = 0;
    scene2d::Ref* completionTarget_ = nullptr;
    scene2d::ObjectFn completionFn_ = nullptr;

    bool started_ = false;
    bool done_ = false;
    int frame_ = 0;
    float elapsed_ = 0;
    int passes_ = 0;
};
