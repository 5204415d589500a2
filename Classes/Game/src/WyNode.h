// Base of every widget and window of the toolkit: an engine layer with a background colour, a
// private byte copy callers attach to it (the script content), the clip settings that scroll
// containers hand down their widget tree one level per frame, and a run-time class record.
#pragma once
#include "Game/src/WyRuntimeClass.h"
#include "scene2d/Layer.h"

namespace scene2d {
class Touch;
}

namespace WyEngine {

class WyNode : public scene2d::Layer {
public:
    static WyRuntimeClass& classWyNode;

    // Autoreleased and initialised; null when init fails.
    static WyNode* node();

    WyNode();
    ~WyNode() override;

    virtual const scene2d::Color4B& getBackgroundColor() const;
    virtual void setBackgroundColor(const scene2d::Color4B& colour);
    // Works once: window size, relative anchoring on, anchor and position (0, 0). Later calls
    // return false and change nothing.
    bool init() override;
    virtual const WyRuntimeClass* getRuntimeClass() const;
    virtual void addChild(WyNode* child);
    virtual void addChild(WyNode* child, int z);
    virtual void addChild(WyNode* child, int z, int tag);
    virtual void removeChild(WyNode* child, bool cleanup);
    void removeChildByTag(int tag, bool cleanup) override;
    WyNode* getChildByTag(int tag) override;

    // Engine operations under the toolkit's names.
    const scene2d::Point& getPosition() const override;
    void setPosition(const scene2d::Point& position) override;
    void setPosition(float x, float y) { setPosition(scene2d::Point(x, y)); }
    scene2d::NodeArray* getChildren() override;
    bool getIsVisible() const override;
    void setIsVisible(bool visible) override;
    const scene2d::Point& getAnchorPoint() const override;
    void setAnchorPoint(const scene2d::Point& anchor) override;
    const scene2d::Size& getContentSize() const override;
    void setContentSize(const scene2d::Size& size) override;
    int getTag() const override;
    void setTag(int tag) override;
    // Children of a WyNode are WyNodes: engine nodes offered here are not added (a WyNode is).
    void addChild(scene2d::Node* child) override;
    void addChild(scene2d::Node* child, int z) override;
    void addChild(scene2d::Node* child, int z, int tag) override;
    using scene2d::Node::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The engine's drawing, then the background colour (under the children) when its alpha is not 0.
    void draw() override;
    // Re-ranks the touch delegate, runs the engine's visit, then hands the clip settings down.
    void visit() override;
    void setIsTouchEnabled(bool enabled) override;

    bool getIsTouchenabled() const { return getIsTouchEnabled(); }
    void removeFromParentAndCleanup(bool cleanup) { scene2d::Node::removeFromParentAndCleanup(cleanup); }

    // Copies the bytes; null data or size 0 keeps the previous content.
    void setScriptContent(const void* data, unsigned size);
    // The node's own block (null and 0 when none); read in place, never freed by the caller.
    void getScriptContent(void** data, unsigned& size) const;

    bool isKindOfClass(const WyRuntimeClass* record) const;

    // Clip settings: scroll containers set their own; the hand-down copies them to the children.
    bool isClipEnabled() const { return m_bClipEnabled; }
    void setClipEnabled(bool enabled) { m_bClipEnabled = enabled; }
    const scene2d::Rect& getClipRect() const { return m_clipRect; }
    void setClipRect(const scene2d::Rect& rect) { m_clipRect = rect; }
    bool isClipChanged() const { return m_bClipChanged; }
    void setClipChanged(bool changed) { m_bClipChanged = changed; }
    // False when clipping is on and the world point lies outside the clip rectangle.
    bool isPointInClip(const scene2d::Point& worldPoint) const;
    // The same for where a touch is now, converted to world coordinates.
    bool isTouchInClip(scene2d::Touch* touch) const;

    bool isInitialised() const { return m_bInitialised; }

private:
    scene2d::Color4B m_backgroundColor{0, 0, 0, 0};
    unsigned char* m_pScriptContent = nullptr;
    uint32_t m_nScriptContentSize = 0;
    bool m_bClipChanged = false;
    bool m_bInitialised = false;
    bool m_bClipEnabled = false;
    scene2d::Rect m_clipRect;
};

}  // namespace WyEngine
