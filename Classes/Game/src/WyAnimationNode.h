// Hosts one animation of the engine library in the widget tree: the picture's bottom stands on the
// node's bottom and the node takes the picture's size.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyAnimation;
class WySceneElement;

namespace WyEngine {

// Positions a hosted element so its current picture's bottom edge lies on the hosting node's
// bottom edge; gives the picture's size and the offset of its top-left from the element's
// position before the move.
scene2d::Rect standOnNodeBottom(WySceneElement* element);

class WyAnimationNode : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyAnimationNode)

public:
    static WyAnimationNode* node();
    static WyAnimationNode* nodeWithAnimation(WyAnimation* animation);

    WyAnimationNode();
    // The animation gets its clean-up call before it is released.
    ~WyAnimationNode() override;

    virtual WyAnimation* getAnimation() const { return m_pAnimation.get(); }
    // Retains and starts the new one (null: none); the previous one is cleaned up and released.
    virtual void setAnimation(WyAnimation* animation);

    // The size follows the animation.
    void setContentSize(const scene2d::Size& size) override;
    void draw() override;

private:
    scene2d::RefPtr<WyAnimation> m_pAnimation;
};

}  // namespace WyEngine
