// The tile-map scene: loads a map file on a worker, draws its tile layers, statics and scene
// elements, answers the mask test, walks roles on its grid and turns taps into map points.
// Map points are y-down from the map's top-left; the map's bottom-left is node (0, 0).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "WyMapFile.h"
#include "WyPathFinder.h"
#include "scene2d/Layer.h"
#include "scene2d/RefPtr.h"

class WySceneElement;
namespace scene2d {
class Array;
class Texture2D;
}  // namespace scene2d

// Found at 1 in a frame, the map scenes upload their tiles again and set it to 0.
extern int s_need_to_reflash_map_texture;

class WyMainScene : public scene2d::Layer {
public:
    static WyMainScene* create();
    WyMainScene();
    ~WyMainScene() override;
    bool init() override;

    // One mask cell in points (default 60).
    static void setCellPoints(float points);
    static float getCellPoints();

    // False for a refused name; otherwise clears the map and loads map/<name>.map on a worker. The
    // result comes at a later frame, never inside this call.
    virtual bool launchMap(const char* name);
    virtual void didFinishLaunching() {}
    virtual void didLaunchingError(const char* /*text*/) {}
    bool isMapLoaded() const { return map_ != nullptr; }
    bool isLoading() const { return loading_; }

    virtual void addElement(WySceneElement* element);
    virtual void addElement(WySceneElement* element, int tag);
    virtual void removeElement(WySceneElement* element);
    virtual void removeElementWithTag(int tag);
    virtual void removeAllElements();
    WySceneElement* getElementByTag(int tag) const;
    scene2d::Array* getElements() const { return elements_.get(); }

    // True outside the map, on a blocked cell, and while no map is loaded.
    bool isMaskPos(const scene2d::Point& mapPoint) const;
    // Centres the view on the point, clamped so nothing outside the map shows.
    void setMapAnchorPoint(const scene2d::Point& mapPoint);
    // While on, only the tile layers and the statics are drawn.
    void setOnlyDrawMap(bool only) { onlyDrawMap_ = only; }
    bool getOnlyDrawMap() const { return onlyDrawMap_; }

    virtual void onTouchAtMap(const scene2d::Point& /*mapPoint*/) {}
    // Forgets the touch in progress.
    void cancelTouches();
    // Switching touches off (or leaving the stage) also forgets the touch in progress, whose end
    // will never arrive.
    void setIsTouchEnabled(bool enabled) override;
    void onExit() override;

    scene2d::Size getMapSize() const;
    scene2d::Size getMapSizeInPixels() const;
    scene2d::Point mapToNode(const scene2d::Point& mapPoint) const;
    scene2d::Point nodeToMap(const scene2d::Point& nodePoint) const;

    // Waypoints from one map point to another: the centres of the cells after the start, the last
    // replaced by the exact target. False for a masked or off-map target or no path.
    bool findPath(const scene2d::Point& from, const scene2d::Point& to, std::vector<scene2d::Point>& out);
    const WyPathFinder* getPathFinder() const;
    const WyMapData* getMapData() const;

    void draw() override;
    void visit() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;

    struct LoadedMap;

private:
    struct DrawItem {
        float y;
        WySceneElement* element;  // null for a static
        int staticIndex;
    };
    void clearMap();
    void installMap(std::shared_ptr<LoadedMap> map);
    void loadTextures();
    void releaseTextures();
    void placeTitleNodes();
    std::vector<DrawItem> drawOrder() const;
    void drawLayers(const scene2d::Rect& view);
    void drawStatic(int index);
    void detach(WySceneElement* element);
    void handleTap(const scene2d::Point& mapPoint);

    scene2d::RefPtr<scene2d::Array> elements_;
    std::shared_ptr<LoadedMap> map_;
    std::vector<scene2d::RefPtr<scene2d::Texture2D>> layerTextures_;
    std::vector<scene2d::RefPtr<scene2d::Texture2D>> staticTextures_;
    bool onlyDrawMap_ = false;
    bool loading_ = false;
    unsigned generation_ = 0;
    std::shared_ptr<char> alive_;

    int touchId_ = -1;
    bool touchMoved_ = false;
    scene2d::Point touchStart_;

    static float s_cellPoints;
};
