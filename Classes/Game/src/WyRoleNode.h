// Hosts an animated role in the widget tree (a character standing in a window): the picture's
// bottom stands on the node's bottom and the node follows the size of the role's current picture.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyRole;

namespace WyEngine {

class WyRoleNode : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyRoleNode)

public:
    static WyRoleNode* node();
    static WyRoleNode* nodeWithRole(WyRole* role);

    WyRoleNode();
    // The role loses its animation-change callback, gets its clean-up call and is released.
    ~WyRoleNode() override;

    virtual WyRole* getRole() const { return m_pRole.get(); }
    // Retains and starts the new role (null: none); the previous one loses its callback, is cleaned
    // up and released.
    virtual void setRole(WyRole* role);
    // On: an animation change also moves the anchor so the picture keeps standing on its foot.
    void setAnimationChageAnchor(bool on) { m_bAnimationChangeAnchor = on; }
    // The role's animation-change callback.
    void onAnimationChange(scene2d::Ref* object);

    void setContentSize(const scene2d::Size& size) override;
    void draw() override;

private:
    // Places the role's picture on the node's bottom and takes its size; the offset of the
    // picture's top-left from the role's position.
    scene2d::Point layout();
    void giveUp(WyRole* role);

    scene2d::RefPtr<WyRole> m_pRole;
    bool m_bAnimationChangeAnchor = false;
};

}  // namespace WyEngine
