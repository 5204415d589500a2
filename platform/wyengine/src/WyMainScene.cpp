/*
 * Shows a tile map with its static images and moving elements, loads it in the background, and
 * turns taps into element clicks or map touches. launchMap parses the file on a worker and posts
 * the result to the engine thread, where installMap takes it over and loads textures. Map
 * coordinates run down from the top in points, node coordinates run up from the bottom, and
 * mapToNode and nodeToMap convert between them. Drawing and tap handling share drawOrder, so the
 * element drawn last is the first offered a tap.
 */
#include "WyMainScene.h"

#include <algorithm>
#include <cmath>

#include "WyPath.h"
#include "WyResource.h"
#include "WyRole.h"
#include "WySceneElement.h"
#include "WyWorkerPool.h"
#include "scene2d/Array.h"
#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/FileUtils.h"
#include "scene2d/Log.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"
#include "scene2d/Touch.h"

using namespace scene2d;

// Setting this to 1 makes the next visit() fetch the map textures again; visit() then puts it back
// to 0.
int s_need_to_reflash_map_texture = 0;

// Side of a map cell in points, shared by all scenes. Map pixels become points through
// s_cellPoints / cellPx.
float WyMainScene::s_cellPoints = 60;

namespace {

constexpr float kTapSlop = 10;  // points a tap may move

// The name becomes part of a file name, so path separators, '#' and ".." are refused: "cave.1"
// passes, "a/b" does not.
bool isRefusedMapName(const char* name) {
    if (!name || !*name) return true;
    std::string s(name);
    return s.find("..") != std::string::npos || s.find_first_of("/\\#") != std::string::npos;
}

}  // namespace

// Built on a worker, then handed to the engine thread. The path lists stay empty until installMap,
// which adds one entry for each layer and static so that their indexes match.
struct WyMainScene::LoadedMap {
    WyMapData data;
    WyPathFinder finder;
    std::vector<std::string> layerPaths;
    std::vector<std::string> staticPaths;
};

WyMainScene* WyMainScene::create() {
    auto* scene = new WyMainScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// Only the lifetime of alive_ matters, not its value: a pending load holds a weak pointer to it
// and can tell that the scene is gone.
WyMainScene::WyMainScene() : elements_(Array::create()), alive_(std::make_shared<char>(0)) {}

WyMainScene::~WyMainScene() {
    // Elements may outlive the scene, so their back pointers are cleared here.
    for (Ref* o : elements_->items()) static_cast<WySceneElement*>(o)->setMainScene(nullptr);
}

bool WyMainScene::init() {
    if (!Layer::init()) return false;
    setIsTouchEnabled(true);
    return true;
}

// Zero and negative sizes are ignored. Positions already stored in elements are not rescaled.
void WyMainScene::setCellPoints(float points) {
    if (points > 0) s_cellPoints = points;
}

float WyMainScene::getCellPoints() { return s_cellPoints; }

void WyMainScene::releaseTextures() {
    layerTextures_.clear();
    staticTextures_.clear();
}

// A missing image still adds a null entry; skipping it would shift the later textures onto the
// wrong layers or statics.
void WyMainScene::loadTextures() {
    releaseTextures();
    if (!map_) return;
    auto load = [](const std::string& path) {
        return RefPtr<Texture2D>(path.empty() ? nullptr : TextureCache::getInstance()->addImage(path));
    };
    for (const auto& p : map_->layerPaths) layerTextures_.push_back(load(p));
    for (const auto& p : map_->staticPaths) staticTextures_.push_back(load(p));
}

void WyMainScene::clearMap() {
    map_.reset();
    releaseTextures();
    loading_ = false;
}

// True means only that the launch began; the outcome arrives later through didFinishLaunching or
// didLaunchingError. A refused name leaves the current map in place, while an accepted one clears
// it at once.
bool WyMainScene::launchMap(const char* name) {
    if (isRefusedMapName(name)) {
        log("map name refused: %s", name ? name : "(null)");
        return false;
    }
    clearMap();
    // Each launch takes a new number, so when two overlap, the result of the earlier one no longer
    // matches and is dropped.
    const unsigned generation = ++generation_;
    loading_ = true;
    std::string mapName(name);
    std::weak_ptr<char> alive = alive_;
    WyString file = WyPath::getInstance()->getResourceFile(WyString("map"), WyString((mapName + ".map").c_str()));
    std::string path(file.getData(), file.length());

    // Runs on the engine thread at a later frame.
    auto finish = [this, alive, generation, mapName](std::shared_ptr<LoadedMap> map, bool found) {
        if (alive.expired() || generation != generation_) return;  // gone, or a newer launch
        loading_ = false;
        if (!map) {
            std::string text = (found ? "map file damaged: " : "map not found: ") + mapName;
            log("%s", text.c_str());
            didLaunchingError(text.c_str());
            return;
        }
        installMap(std::move(map));
        didFinishLaunching();
    };

    if (path.empty()) {
        // Posted rather than called directly, so that the error callback does not run inside
        // launchMap.
        EngineQueue::post([finish] { finish(nullptr, false); });
        return true;
    }
    WyWorkerPool::maps().submit([finish, path] {
        unsigned long size = 0;
        unsigned char* bytes = FileUtils::getInstance()->readFile(path, "rb", &size);
        std::shared_ptr<LoadedMap> map;
        bool found = bytes != nullptr;
        if (bytes) {
            auto loaded = std::make_shared<LoadedMap>();
            if (WyMapFile::parse(bytes, size, loaded->data)) {
                const WyMapData& d = loaded->data;
                // The path finder is also prepared on the worker, which keeps that work off the
                // engine thread.
                loaded->finder.reset(d.cols, d.rows, d.mask);
                map = std::move(loaded);
            }
            delete[] bytes;
        }
        EngineQueue::post([finish, map, found] { finish(map, found); });
    });
    return true;
}

void WyMainScene::installMap(std::shared_ptr<LoadedMap> map) {
    // Image names resolve on the engine thread (the path service is not the workers' business).
    for (const auto& layer : map->data.layers) map->layerPaths.push_back(wyResolveImage(layer.image));
    for (const auto& s : map->data.statics) map->staticPaths.push_back(wyResolveImage(s.image));
    map_ = std::move(map);
    loadTextures();
}

// The pointer leads into map_, so it must not be kept past the next launch or clearMap. The same
// holds for getMapData.
const WyPathFinder* WyMainScene::getPathFinder() const { return map_ ? &map_->finder : nullptr; }

const WyMapData* WyMainScene::getMapData() const { return map_ ? &map_->data : nullptr; }

Size WyMainScene::getMapSize() const {
    if (!map_) return Size();
    return Size(map_->data.cols * s_cellPoints, map_->data.rows * s_cellPoints);
}

Size WyMainScene::getMapSizeInPixels() const {
    Size s = getMapSize();
    float cs = Director::getInstance()->getContentScaleFactor();
    return Size(s.width * cs, s.height * cs);
}

Point WyMainScene::mapToNode(const Point& p) const { return Point(p.x, getMapSize().height - p.y); }

Point WyMainScene::nodeToMap(const Point& p) const { return Point(p.x, getMapSize().height - p.y); }

// Positions are in map points. No map, or a position outside it, counts as blocked. With 60-point
// cells, (130, 70) falls in column 2, row 1, so the mask index is cols + 2.
bool WyMainScene::isMaskPos(const Point& p) const {
    if (!map_) return true;
    Size size = getMapSize();
    // Written as a negated test so that NaN, which fails each comparison, is also blocked before
    // the casts to int.
    if (!(p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height)) return true;
    int cx = int(p.x / s_cellPoints), cy = int(p.y / s_cellPoints);
    if (!map_->finder.isInside(cx, cy)) return true;
    return map_->finder.isBlocked(cy * map_->data.cols + cx);
}

// The goal must be inside and unblocked, but the start is only checked for bounds here. True with
// an empty list means from and to are the same point and the finder returned no cells.
bool WyMainScene::findPath(const Point& from, const Point& to, std::vector<Point>& out) {
    out.clear();
    if (!map_ || isMaskPos(to)) return false;
    Size size = getMapSize();
    if (!(from.x >= 0 && from.y >= 0 && from.x < size.width && from.y < size.height)) return false;
    const int cols = map_->data.cols;
    int start = int(from.y / s_cellPoints) * cols + int(from.x / s_cellPoints);
    int goal = int(to.y / s_cellPoints) * cols + int(to.x / s_cellPoints);
    std::vector<int> cells;
    if (!map_->finder.findPath(start, goal, cells)) return false;
    out.reserve(cells.size() + 1);
    // Cells turn into their centres: with 10 columns of 60 points, cell 12 gives (150, 90).
    for (int c : cells) out.emplace_back((c % cols + 0.5f) * s_cellPoints, (c / cols + 0.5f) * s_cellPoints);
    if (out.empty()) {
        if (from != to) out.push_back(to);
    } else {
        // The last centre gives way to the exact target, so the walk ends where it was asked to
        // and not in the middle of the cell.
        out.back() = to;
    }
    return true;
}

// Moves the layer so that mapPoint is as near the window centre as the map edges allow.
void WyMainScene::setMapAnchorPoint(const Point& mapPoint) {
    Size win = Director::getInstance()->getWindowSize();
    Size map = getMapSize();
    auto axis = [](float window, float mapLen, float nodeCoord) {
        // A map shorter than the window is centred: 300 in 480 leaves 90 on each side.
        if (mapLen < window) return (window - mapLen) / 2;
        // The clamp keeps empty space out of view. For a window of 480 and a map of 1200, node 600
        // gives -360, node 100 gives 140 and is held at 0, and node 1150 gives -910 and is held at
        // -720.
        return std::min(0.0f, std::max(window - mapLen, window / 2 - nodeCoord));
    };
    Point n = mapToNode(mapPoint);
    setPosition(Point(axis(win.width, map.width, n.x), axis(win.height, map.height, n.y)));
}

// Elements

void WyMainScene::addElement(WySceneElement* element) {
    if (element) addElement(element, element->getTag());
}

void WyMainScene::addElement(WySceneElement* element, int tag) {
    if (!element) return;
    // An element belongs to one scene at a time; it must be removed from the old one before it is
    // added here.
    if (element->getMainScene() || elements_->contains(element)) {
        log("element already on a map scene");
        return;
    }
    element->setTag(tag);
    elements_->add(element);
    // The back pointer is set before start(), so the element can already reach its scene there.
    element->setMainScene(this);
    element->start();
    if (auto* role = dynamic_cast<WyRole*>(element)) {
        Node* title = role->getTitleNode();
        // A title still attached elsewhere is taken off its old parent first. It becomes a child
        // of this scene, apart from the element itself, which draw() handles.
        if (title->getParent()) title->removeFromParentAndCleanup(false);
        addChild(title);
    }
}

void WyMainScene::detach(WySceneElement* element) {
    element->setMainScene(nullptr);
    if (auto* role = dynamic_cast<WyRole*>(element)) {
        Node* title = role->getTitleNode();
        if (title->getParent() == this) removeChild(title, false);
    }
}

void WyMainScene::removeElement(WySceneElement* element) {
    if (!element || !elements_->contains(element)) return;
    // The list may hold the last reference, so this one keeps the element alive until the removal
    // is complete.
    RefPtr<WySceneElement> hold(element);
    detach(element);
    elements_->remove(element);
}

// The base removal itself: a subclass overriding both must not see its removeElement run again.
void WyMainScene::removeElementWithTag(int tag) { WyMainScene::removeElement(getElementByTag(tag)); }

void WyMainScene::removeAllElements() {
    for (Ref* o : elements_->items()) detach(static_cast<WySceneElement*>(o));
    elements_->clear();
}

// When tags repeat, the first match in the list wins.
WySceneElement* WyMainScene::getElementByTag(int tag) const {
    for (Ref* o : elements_->items()) {
        auto* e = static_cast<WySceneElement*>(o);
        if (e->getTag() == tag) return e;
    }
    return nullptr;
}

// Drawing

std::vector<WyMainScene::DrawItem> WyMainScene::drawOrder() const {
    std::vector<DrawItem> items;
    if (map_) {
        // Brings static foot positions from map pixels to the points that elements use; without it
        // the two could not be compared. With 30-pixel cells shown at 60 points, a footY of 45
        // sorts at 90.
        float k = s_cellPoints / map_->data.cellPx;
        for (size_t i = 0; i < map_->data.statics.size(); ++i) {
            if (map_->data.statics[i].sorted) items.push_back({map_->data.statics[i].footY * k, nullptr, int(i)});
        }
    }
    if (!onlyDrawMap_) {
        for (Ref* o : elements_->items()) {
            auto* e = static_cast<WySceneElement*>(o);
            items.push_back({e->getPosition().y, e, -1});
        }
    }
    // A smaller y is higher on the map and is drawn first, so things lower down cover it. The
    // stable sort keeps equal items in the order added, statics before elements, which avoids
    // flicker between frames.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.y < b.y; });
    return items;
}

void WyMainScene::drawLayers(const Rect& view) {
    const WyMapData& d = map_->data;
    const float k = s_cellPoints / d.cellPx;
    const float mapH = getMapSize().height;
    for (size_t li = 0; li < d.layers.size(); ++li) {
        Texture2D* sheet = li < layerTextures_.size() ? layerTextures_[li].get() : nullptr;
        const WyMapLayerData& layer = d.layers[li];
        if (!sheet || layer.tilesX == 0 || layer.tilesY == 0) continue;
        // The sheet is a grid of whole tiles; one smaller than a single tile is skipped, which
        // also keeps the modulo below from dividing by zero.
        const int sheetCols = sheet->getPixelWidth() / layer.tileW;
        const int sheetRows = sheet->getPixelHeight() / layer.tileH;
        if (sheetCols <= 0 || sheetRows <= 0) continue;
        const float tw = layer.tileW * k, th = layer.tileH * k;
        // Only the tiles that meet the view (map y runs down from the top).
        int x0 = std::max(0, int(std::floor(view.getMinX() / tw)));
        int x1 = std::min(int(layer.tilesX) - 1, int(std::floor(view.getMaxX() / tw)));
        // The top of the view gives the first row. With a map height of 1200, rows of 120 and a
        // view from 0 to 480, y0 is 720 / 120 = 6, and y1 comes to 10 and is cut to the last row.
        int y0 = std::max(0, int(std::floor((mapH - view.getMaxY()) / th)));
        int y1 = std::min(int(layer.tilesY) - 1, int(std::floor((mapH - view.getMinY()) / th)));
        for (int ty = y0; ty <= y1; ++ty) {
            for (int tx = x0; tx <= x1; ++tx) {
                int index = layer.tiles[size_t(ty) * layer.tilesX + tx];
                // An index outside the sheet, negative ones included, leaves the tile undrawn. In
                // a sheet 5 tiles wide, index 7 is column 2, row 1.
                if (index < 0 || index >= sheetCols * sheetRows) continue;
                Rect src(float(index % sheetCols * layer.tileW), float(index / sheetCols * layer.tileH),
                         float(layer.tileW), float(layer.tileH));
                draw::texturedQuad(sheet, src, Rect(tx * tw, mapH - (ty + 1) * th, tw, th), Color4B());
            }
        }
    }
}

void WyMainScene::drawStatic(int index) {
    Texture2D* t = index < int(staticTextures_.size()) ? staticTextures_[index].get() : nullptr;
    if (!t) return;
    const WyMapStaticData& s = map_->data.statics[index];
    if (s.rectW == 0 || s.rectH == 0) return;
    const float k = s_cellPoints / map_->data.cellPx;
    // The offset leads from the foot point to the image's top left corner, in map pixels. The quad
    // wants its lower edge in node space, hence the height taken off below.
    float left = (s.footX + s.offsetX) * k, top = (s.footY + s.offsetY) * k;
    float w = s.rectW * k, h = s.rectH * k;
    draw::texturedQuad(t, Rect(s.rectX, s.rectY, s.rectW, s.rectH), Rect(left, getMapSize().height - top - h, w, h),
                       Color4B());
}

void WyMainScene::draw() {
    if (!map_) return;
    // The part of the map the window shows, in node space.
    Size win = Director::getInstance()->getWindowSize();
    Point a = toNodeSpace(Point(0, 0)), b = toNodeSpace(Point(win.width, win.height));
    // Taking the minimum and the absolute difference keeps the rectangle valid even if the node's
    // transform flips an axis.
    Rect view(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    drawLayers(view);
    for (size_t i = 0; i < map_->data.statics.size(); ++i) {
        // Unsorted statics lie under all elements; the sorted ones are mixed in with the elements
        // below.
        if (!map_->data.statics[i].sorted) drawStatic(int(i));
    }
    std::vector<DrawItem> items = drawOrder();
    for (const DrawItem& item : items) {
        if (!item.element) {
            drawStatic(item.staticIndex);
        } else if (item.element->getIsVisibled()) {
            // Keeps the element alive if its own draw() takes it off the scene.
            RefPtr<WySceneElement> hold(item.element);
            item.element->draw();
        }
    }
}

void WyMainScene::placeTitleNodes() {
    const float mapH = getMapSize().height;
    for (Ref* o : elements_->items()) {
        auto* role = dynamic_cast<WyRole*>(o);
        if (!role) continue;
        Node* title = role->getTitleNode();
        Rect frame = role->getFrameRect();
        // Map y runs down, so getMinY() is the top of the frame, and the title sits at the middle
        // of that edge. This must run before the children are visited, or titles would trail their
        // roles by a frame.
        title->setPosition(Point(frame.getMidX(), mapH - frame.getMinY()));
        title->setIsVisible(role->getIsVisibled() && !onlyDrawMap_);
    }
}

void WyMainScene::visit() {
    if (s_need_to_reflash_map_texture == 1) {
        loadTextures();
        // The cache hands back the same textures; those that lost their GL name upload again.
        for (auto* list : {&layerTextures_, &staticTextures_}) {
            for (const RefPtr<Texture2D>& t : *list) {
                if (t && t->getName() == 0 && !t->reload()) log("map texture not reloaded");
            }
        }
        s_need_to_reflash_map_texture = 0;
    }
    placeTitleNodes();
    if (!onlyDrawMap_) {
        Layer::visit();
        return;
    }
    // Only the map: the node children (titles, talk bubbles) wait.
    if (!getIsVisible()) return;
    Director* director = Director::getInstance();
    if (director->isDrawEnabled() && director->isDrawingFrame()) {
        // This path bypasses Layer::visit, so it applies the node's transform itself; the pop must
        // match the push.
        render::pushTransform(parentTransform());
        draw();
        render::popTransform();
    }
}

// Touches

void WyMainScene::cancelTouches() { touchId_ = -1; }

// touchesBegan ignores new touches while one is tracked, so a touch whose end may not arrive has
// to be forgotten here, as in onExit.
void WyMainScene::setIsTouchEnabled(bool enabled) {
    if (!enabled) cancelTouches();
    Layer::setIsTouchEnabled(enabled);
}

void WyMainScene::onExit() {
    cancelTouches();
    Layer::onExit();
}

void WyMainScene::touchesBegan(TouchSet* touches) {
    // Only one finger is followed, and others are ignored until it ends or is cancelled. A
    // touchId_ of -1 means none.
    if (touchId_ >= 0 || !touches || touches->empty()) return;
    Touch* t = touches->first();
    touchId_ = t->getID();
    touchMoved_ = false;
    touchStart_ = t->locationInView();
}

static Touch* findTouch(TouchSet* touches, int id) {
    if (!touches) return nullptr;
    for (Touch* t : *touches) {
        if (t->getID() == id) return t;
    }
    return nullptr;
}

static bool beyondSlop(const Point& a, const Point& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // Compares squares to avoid a root. A move of (6, 8) gives exactly 100 and is still a tap;
    // (10, 1) gives 101 and is not.
    return dx * dx + dy * dy > kTapSlop * kTapSlop;
}

void WyMainScene::touchesMoved(TouchSet* touches) {
    Touch* t = touchId_ >= 0 ? findTouch(touches, touchId_) : nullptr;
    // Stays set once the finger has strayed, so coming back to the start does not make it a tap
    // again.
    if (t && beyondSlop(t->locationInView(), touchStart_)) touchMoved_ = true;
}

void WyMainScene::touchesEnded(TouchSet* touches) {
    Touch* t = touchId_ >= 0 ? findTouch(touches, touchId_) : nullptr;
    if (!t) return;
    // Cleared before handleTap, so the tap's handlers find no touch in progress.
    touchId_ = -1;
    // The end position is tested as well, since the finger may have jumped without a move event.
    if (touchMoved_ || beyondSlop(t->locationInView(), touchStart_)) return;
    handleTap(nodeToMap(touchToNodeSpace(t)));
}

void WyMainScene::touchesCancelled(TouchSet* touches) {
    if (touchId_ >= 0 && findTouch(touches, touchId_)) touchId_ = -1;
}

void WyMainScene::handleTap(const Point& mapPoint) {
    // A click handler may drop the last reference to the scene, so it is held until this method
    // returns.
    RefPtr<WyMainScene> self(this);
    std::vector<DrawItem> items = drawOrder();
    // Goes from front to back, and the first match takes the tap. Statics, hidden elements and
    // those without a click selector let it through to whatever lies behind.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        WySceneElement* e = it->element;
        if (!e || !e->getIsVisibled() || !e->hasClickSelector()) continue;
        if (!e->getFrameRect().containsPoint(mapPoint)) continue;
        RefPtr<WySceneElement> hold(e);
        e->performClick();
        return;
    }
    onTouchAtMap(mapPoint);
}
