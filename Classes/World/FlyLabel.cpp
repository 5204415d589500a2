/*
 * Moves a text label upward from a repeating timer: beginFly starts it, startLabelMover adds up
 * the distance, and endLabelMover stops the timer and detaches the label.
 */
#include "World/FlyLabel.h"

#include "Game/src/DesignScale.h"
#include "scene2d/RefPtr.h"

FlyLabel* FlyLabel::getFlyLabel(const char* text, const scene2d::Color4B& colour) {
    FlyLabel* label = new FlyLabel();
    label->autorelease();
    return label->initFlyLabel(text, colour) ? label : nullptr;
}

bool FlyLabel::initFlyLabel(const char* text, const scene2d::Color4B& colour) {
    if (!initWithString(text, "Arial", static_cast<float>(gFontSizeMake(15)))) return false;
    setColor(colour);
    return true;
}

void FlyLabel::beginFly() {
    // Clearing the old timer keeps a second call from doubling the speed. The distance already
    // risen is kept, so a label restarted at 40 rises 60 more.
    unschedule(S2D_SCHEDULE(FlyLabel::startLabelMover));
    schedule(S2D_SCHEDULE(FlyLabel::startLabelMover), kStepInterval);
}

void FlyLabel::startLabelMover(float) {
    const scene2d::Point at = getNodePostion(this);
    setNodePostion(this, at.x, at.y + kStep);
    m_nRisen += kStep;
    if (m_nRisen >= kDistance) endLabelMover();
}

void FlyLabel::endLabelMover() {
    unschedule(S2D_SCHEDULE(FlyLabel::startLabelMover));
    // Removal may drop the last reference; this one keeps the label alive for the reset of
    // m_nRisen below.
    scene2d::RefPtr<FlyLabel> hold(this);
    removeFromParentAndCleanup(true);
    m_nRisen = 0;
}
