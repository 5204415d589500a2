/*
 * Draws one dot for each page of a bound scroll box, with a different picture for the current
 * page. The hint polls the box on every update and rebuilds its texture list when the page index
 * or page count has changed. Drawing then works from that list and the remembered index alone, so
 * the pictures and positions of one frame belong together.
 */
#include "Game/src/WyPageHint.h"

#include "Game/src/WyPageScrollBox.h"
#include "WyDraw.h"
#include "WyPath.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyPageHint)

WyPageHint* WyPageHint::hintWithType(EnumPageHintType type) {
    WyPageHint* hint = new WyPageHint();
    hint->autorelease();
    return hint->initWithType(type) ? hint : nullptr;
}

WyPageHint::WyPageHint() : m_pTextures(scene2d::Array::create()) {}

WyPageHint::~WyPageHint() {
    // The box must drop its link to this hint before the hint is gone.
    if (m_pBox) m_pBox->detachHint(this);
}

void WyPageHint::setBoundPageScrollBox(WyPageScrollBox* box) {
    if (m_pBox == box) return;
    // The old box is released before the new one is attached, so the hint is linked to one box at
    // a time. Null just unbinds.
    if (m_pBox) m_pBox->detachHint(this);
    m_pBox = box;
    if (m_pBox) m_pBox->attachHint(this);
}

bool WyPageHint::initWithType(EnumPageHintType type) {
    if (!WyNode::init()) return false;
    m_type = type;
    // The lookup hands over one reference each.
    m_pCurrentPath = scene2d::RefPtr<WyString>::adopt(WyPath::getInstance()->getResourceFileR(kCurrentDotImage));
    m_pOtherPath = scene2d::RefPtr<WyString>::adopt(WyPath::getInstance()->getResourceFileR(kOtherDotImage));
    if (!m_pCurrentPath || !m_pOtherPath) return false;
    scene2d::TextureCache* cache = scene2d::TextureCache::getInstance();
    scene2d::Texture2D* current = cache->addImage(m_pCurrentPath->getData());
    scene2d::Texture2D* other = cache->addImage(m_pOtherPath->getData());
    if (!current || !other) return false;
    // The pictures are loaded here to learn their sizes, which the layout needs; a missing picture
    // makes the whole initialisation fail.
    m_currentSize = current->getContentSize();
    m_otherSize = other->getContentSize();
    return true;
}

void WyPageHint::onEnter() {
    WyNode::onEnter();
    scheduleUpdate(0);
}

void WyPageHint::update(float) {
    // Without a box the last dots stay as they are.
    if (!m_pBox) return;
    const int count = m_pBox->getPageCount();
    const int index = m_pBox->getPageIndex();
    // Comparing the count as well catches pages added or removed while the index stays the same.
    if (index == m_nLastPageIndex && count == m_pTextures->count()) return;
    m_pTextures->clear();
    scene2d::TextureCache* cache = scene2d::TextureCache::getInstance();
    for (int i = 0; i < count; ++i) {
        const WyString* path = i == index ? m_pCurrentPath.get() : m_pOtherPath.get();
        if (scene2d::Texture2D* texture = path ? cache->addImage(path->getData()) : nullptr) m_pTextures->add(texture);
    }
    m_nLastPageIndex = index;
}

std::vector<Point> WyPageHint::dotPositions() {
    std::vector<Point> at;
    const int n = m_pTextures->count();
    const Size& size = getContentSize();
    const float ow = m_otherSize.width, oh = m_otherSize.height;
    // Shifts the current dot so that it shares its centre with the ordinary dot it replaces. If it
    // is 16 wide and the others are 10, it moves 3 to the left.
    const Point centring(-(m_currentSize.width - ow) * 0.5f, -(m_currentSize.height - oh) * 0.5f);
    for (int i = 0; i < n; ++i) {
        Point p;
        if (m_type == EnumPageHintTypeHorizontal) {
            // Gaps are as wide as a dot, so n dots take 2n - 1 widths. Three dots of width 10 in a
            // width of 100 take 50 and start at x = 25, 45 and 65.
            p = Point((size.width - float(2 * n - 1) * ow) * 0.5f + float(2 * i) * ow, (size.height - oh) * 0.5f);
        } else {
            p = Point((size.width - ow) * 0.5f, (size.height + float(2 * n - 1) * oh) * 0.5f - float(2 * i) * oh);
        }
        if (i == m_nLastPageIndex) p = Point(p.x + centring.x, p.y + centring.y);
        at.push_back(p);
    }
    return at;
}

void WyPageHint::draw() {
    WyNode::draw();
    const std::vector<Point> at = dotPositions();
    // There is one position for each texture, so the same index fits both lists.
    for (int i = 0; i < int(at.size()); ++i) {
        auto* texture = static_cast<scene2d::Texture2D*>(m_pTextures->at(i));
        WyDraw::drawTextureAtPoint(texture, at[size_t(i)], scene2d::Color4B(255, 255, 255, 255), false);
    }
}

}  // namespace WyEngine
