/*
 * Plays one animation of a shared group. start() rewinds and registers with the frame driver,
 * advance() turns elapsed time into frame steps and counts passes, and the draw functions paint
 * the frame reached. What is painted is either the group's own sheet or, when the caller supplies
 * a place texture that is not empty, the same cell of each place. The picture data stays in the
 * group entry, which every instance co-owns. Frame offsets and sizes are y-down pixels and are
 * divided by the content scale before drawing.
 */
#include "WyAnimation.h"

#include <algorithm>

#include "WyAnimationFactory.h"
#include "WyFrameDriver.h"
#include "WyMainScene.h"
#include "WyTexture2D.h"
#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/Texture2D.h"

using namespace scene2d;

namespace {

// Floor for a frame's length, so that a duration of 0 ms or a huge fps still uses up time in
// advance().
constexpr float kMinFrameSeconds = 0.001f;
// Bounds one advance() call; time not consumed stays in elapsed_ for the next call.
constexpr int kMaxStepsPerFrame = 100000;

}  // namespace

WyAnimation::WyAnimation(std::shared_ptr<WyAnimationGroupEntry> group, int index)
    : group_(std::move(group)), index_(index) {}

// start() gave the driver this object's address, so it has to be withdrawn before the object goes
// away.
WyAnimation::~WyAnimation() { WyFrameDriver::instance().removeAnimation(this); }

const WyAnimationData& WyAnimation::data() const { return group_->data.animations[index_]; }

const WyAnimationFrameData& WyAnimation::currentFrame() const { return data().frames[frame_]; }

int WyAnimation::getGroupId() const { return group_->data.groupId; }

int WyAnimation::getKey() const { return data().key; }

int WyAnimation::getFrameCount() const { return static_cast<int>(data().frames.size()); }

// Zero or negative values mean "not set": the frames' own durations then apply, and the data's
// loop flag decides about repeating.
void WyAnimation::setPlaySettings(float fps, int loops) {
    fps_ = fps > 0 ? fps : 0;
    loops_ = loops > 0 ? loops : 0;
}

void WyAnimation::setCompletionSelector(Ref* target, ObjectFn fn) {
    completionTarget_ = target;
    completionFn_ = fn;
}

// An fps of 20 makes each frame last 0.05 s whatever the data says; without an fps, a durationMs
// of 120 gives 0.12 s.
float WyAnimation::frameDuration(int i) const {
    if (fps_ > 0) return std::max(1.0f / fps_, kMinFrameSeconds);
    return std::max(data().frames[i].durationMs / 1000.0f, kMinFrameSeconds);
}

float WyAnimation::getDuration() const {
    float total = 0;
    for (int i = 0; i < getFrameCount(); ++i) total += frameDuration(i);
    return total;
}

void WyAnimation::start() {
    started_ = true;
    done_ = false;
    frame_ = 0;
    elapsed_ = 0;
    passes_ = 0;
    WyFrameDriver::instance().addAnimation(this);
}

void WyAnimation::cleanup() {
    started_ = false;
    WyFrameDriver::instance().removeAnimation(this);
}

void WyAnimation::report() {
    if (completionTarget_ && completionFn_) (completionTarget_->*completionFn_)(this);
}

// Time left over carries into the next frame: with frames of 0.1 s, a dt of 0.25 from frame 0 ends
// on frame 2 with 0.05 s kept.
void WyAnimation::advance(float dt) {
    if (!started_ || done_ || dt <= 0) return;
    elapsed_ += dt;
    const int count = getFrameCount();
    for (int steps = 0; steps < kMaxStepsPerFrame && started_ && !done_; ++steps) {
        float d = frameDuration(frame_);
        if (elapsed_ < d) break;
        elapsed_ -= d;
        if (frame_ + 1 < count) {
            ++frame_;
            continue;
        }
        ++passes_;
        // With loops_ at 2 the end of the second pass is the last; with 0 the data's flag alone
        // decides.
        bool last = loops_ > 0 ? passes_ >= loops_ : !data().loops();
        if (last) {
            // State is settled before report(), so the selector may call start() again, and no
            // member is touched after it returns. frame_ stays on the last frame.
            done_ = true;
            elapsed_ = 0;
            WyFrameDriver::instance().removeAnimation(this);
            report();
            return;
        }
        frame_ = 0;
        // The loop condition is checked again after this, so a selector that calls cleanup() ends
        // the stepping.
        if (playFlag_ == 1) report();
    }
}

float WyAnimation::contentScale() const {
    float cs = Director::getInstance()->getContentScaleFactor();
    return cs > 0 ? cs : 1;
}

// Mirrored when exactly one of the two holds; a mirrored element whose data already faces the
// other way is drawn as it is.
bool WyAnimation::flipped() const { return mirror_ != data().facesOther(); }

// At scale 1 with p.x 100, offsetX -10 and width 40, the picture spans 90 to 130, or 70 to 110
// when flipped.
Rect WyAnimation::getFrameRect() {
    const auto& f = currentFrame();
    float cs = contentScale();
    const Point& p = getPosition();
    float w = f.rectW / cs;
    // A flipped picture lies mirrored about the position's x, as it is drawn.
    float left = flipped() ? p.x - f.offsetX / cs - w : p.x + f.offsetX / cs;
    return Rect(left, p.y + f.offsetY / cs, w, f.rectH / cs);
}

void WyAnimation::drawQuad(Texture2D* texture, const Rect& srcPx, float offX, float offY, float wPx, float hPx,
                           float spaceHeightPts) {
    float cs = contentScale();
    const Point& p = getPosition();
    bool flip = flipped();
    float w = wPx / cs, h = hPx / cs;
    float left = flip ? p.x - offX / cs - w : p.x + offX / cs;
    float top = p.y + offY / cs;  // y down
    // Turns the y-down top into the y-up bottom edge: in a space 320 high, top 100 and height 40
    // give y 180.
    draw::texturedQuad(texture, srcPx, Rect(left, spaceHeightPts - top - h, w, h), Color4B(), flip);
}

void WyAnimation::drawPicture(const Size& spacePx) {
    Texture2D* sheet = group_->getSheet();
    if (!sheet) return;
    const auto& f = currentFrame();
    if (f.rectW == 0 || f.rectH == 0) return;
    drawQuad(sheet, Rect(f.rectX, f.rectY, f.rectW, f.rectH), f.offsetX, f.offsetY, f.rectW, f.rectH,
             spacePx.height / contentScale());
}

void WyAnimation::drawLayers(const Size& spacePx, Texture2D* const* places) {
    if (!places) return;
    const auto& f = currentFrame();
    int cw = group_->data.cellW, ch = group_->data.cellH;
    // A negative cell means the frame has no counterpart in the place sheets.
    if (f.cell < 0 || cw <= 0 || ch <= 0) return;
    float spaceH = spacePx.height / contentScale();
    for (int i = 0; i < kPlaceCount; ++i) {
        Texture2D* t = places[i];
        if (WyTexture2D::isEmpty(t)) continue;
        int columns = t->getPixelWidth() / cw, rows = t->getPixelHeight() / ch;
        if (columns <= 0 || f.cell >= int64_t(columns) * rows) continue;  // beyond a smaller sheet
        // Cells count row by row: on a 256 x 128 sheet with 64 x 64 cells, cell 5 is column 1, row
        // 1, at pixel (64, 64).
        Rect src(float(f.cell % columns * cw), float(f.cell / columns * ch), float(cw), float(ch));
        drawQuad(t, src, f.offsetX, f.offsetY, float(cw), float(ch), spaceH);
    }
}

// A single filled place is enough to replace the group's own sheet.
void WyAnimation::drawEx(const Size& spacePx, Texture2D* const* places) {
    bool any = false;
    if (places) {
        for (int i = 0; i < kPlaceCount && !any; ++i) any = !WyTexture2D::isEmpty(places[i]);
    }
    if (any) {
        drawLayers(spacePx, places);
    } else {
        drawPicture(spacePx);
    }
}

void WyAnimation::draw() {
    WyMainScene* scene = getMainScene();
    if (!scene || !getIsVisibled()) return;
    drawEx(scene->getMapSizeInPixels());
}

// Carries over the play settings but not the frame, the elapsed time or the completion selector. A
// copy created here is returned with the reference from new, which the caller has to release.
Ref* WyAnimation::copyWithZone(Zone* zone) {
    WyAnimation* copy = zone && zone->copyObject ? dynamic_cast<WyAnimation*>(zone->copyObject) : nullptr;
    if (!copy) copy = new WyAnimation(group_, index_);
    copyElementInto(copy);
    copy->group_ = group_;
    copy->index_ = index_;
    copy->mirror_ = mirror_;
    copy->playFlag_ = playFlag_;
    copy->fps_ = fps_;
    copy->loops_ = loops_;
    return copy;
}
