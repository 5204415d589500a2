// A full-window node that can take touches.
#pragma once
#include "scene2d/Node.h"
#include "scene2d/TouchDispatcher.h"

namespace scene2d {

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    static Layer* create();
    // Content size = the window size, relative anchoring off.
    bool init() override;

    // While running, turning touches on registers the layer and turning them off unregisters it.
    virtual void setIsTouchEnabled(bool enabled);
    bool getIsTouchEnabled() const { return touchEnabled_; }
    // Default: a standard handler with priority 0.
    virtual void registerWithTouchDispatcher();

    void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool getAccelerometerEnabled() const { return accelerometerEnabled_; }

    // Registers (when touches are on) before the children enter.
    void onEnter() override;
    // Unregisters.
    void onExit() override;

    bool touchBegan(Touch*) override { return false; }
    void touchMoved(Touch*) override {}
    void touchEnded(Touch*) override {}
    void touchCancelled(Touch*) override {}
    void touchesBegan(TouchSet*) override {}
    void touchesMoved(TouchSet*) override {}
    void touchesEnded(TouchSet*) override {}
    void touchesCancelled(TouchSet*) override {}

private:
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

}  // namespace scene2d
