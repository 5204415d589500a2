// A widget the player picks up by holding a finger on it for half a second and then drags across
// the whole screen, floating above every window; on release it jumps back home and its owner hears
// where it was dropped. It can draw a nine-patch frame around itself.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyPoint9Atlas;

namespace WyEngine {

class WyDragNode;

// Hears the start and end of a drag; not retained by the node.
class WyDragNodeDelegate {
public:
    virtual void onNodeBeginDrag(WyDragNode* node);
    // `drop`: the node's position at release, in the coordinates of the scene's UI node.
    virtual void onNodeEndDrag(WyDragNode* node, const scene2d::Point& drop);

protected:
    ~WyDragNodeDelegate() = default;
};

class WyDragNode : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyDragNode)

public:
    // A finger held still this long picks the node up.
    static constexpr float kPickUpDelay = 0.5f;
    static constexpr float kLiftScale = 1.5f;
    static constexpr float kLiftDuration = 0.2f;
    // Where the lifted node stands relative to the world point of its anchor.
    static constexpr float kLiftOffsetX = -10.0f;
    static constexpr float kLiftOffsetY = 10.0f;
    // Z order and tag of the lifted node on the UI node: above everything.
    static constexpr int kLiftedOrder = 2147483647;

    // Autoreleased and initialised, touches off; null when init fails.
    static WyDragNode* node();

    WyDragNode();
    ~WyDragNode() override;

    virtual WyDragNodeDelegate* getDelegate() const;
    virtual void setDelegate(WyDragNodeDelegate* delegate);

    void setDragEnabled(bool enabled) { setIsTouchEnabled(enabled); }
    bool getDragEnabled() const { return getIsTouchEnabled(); }
    void setFrameVisibled(bool visible) { m_bFrameVisible = visible; }
    bool getFrameVisibled() const { return m_bFrameVisible; }
    // Replaces the frame; when the files cannot be read the node has none.
    void setFrameWithFile(const char* image, const char* description);
    WyPoint9Atlas* getFrame() const { return m_pFrame.get(); }

    void luaSetSelectorOnDragBegin(int handler) { m_dragBegin.setScriptHandler(handler); }
    void luaSetSelectorOnDragEnd(int handler) { m_dragEnd.setScriptHandler(handler); }
    int getDragBeginHandler() const { return m_dragBegin.getScriptHandler(); }
    int getDragEndHandler() const { return m_dragEnd.getScriptHandler(); }

    bool isPressed() const { return m_bPressed; }
    bool isDragging() const { return m_bDragging; }

    void setContentSize(const scene2d::Size& size) override;
    void onExit() override;
    void draw() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;
    void registerWithTouchDispatcher() override;

private:
    void pickUp(float dt);
    void cancelPickUp();
    void updateFrameRect();
    // Moves the node under `parent` without cleanup, so its timers and actions (and its
    // children's) keep running; the node's own exit leaves the press alone meanwhile.
    void reparent(WyNode* parent, int z, int tag);
    // The pressing finger in the set, or null.
    scene2d::Touch* pressingTouch(scene2d::TouchSet* touches) const;

    WyDragNodeDelegate* m_pDelegate = nullptr;
    WyHandler m_dragBegin;
    WyHandler m_dragEnd;
    bool m_bPressed = false;
    bool m_bDragging = false;
    bool m_bFrameVisible = false;
    scene2d::Point m_homePosition;
    scene2d::Point m_lastTouchLocation;
    // Held while lifted: a window closed during the drag is still there to take the node back.
    scene2d::RefPtr<WyNode> m_pHomeParent;
    int m_nHomeTag = 0;
    int m_nHomeZOrder = 0;
    scene2d::RefPtr<WyPoint9Atlas> m_pFrame;
    int m_nTouchID = 0;
    bool m_bReparenting = false;
};

}  // namespace WyEngine
