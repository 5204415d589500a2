/*
 * Draws a texture stretched over a rectangle as a three by three grid, the four insets marking off
 * corners, edges and centre. The insets come from a short text description, which initWithFile
 * checks against the pixel size of the loaded texture. Both members are assigned last, so a failed
 * load leaves the previous texture and insets in place. draw() then works from texture_, insets_
 * and rect_, and does nothing while there is no texture or the rectangle has no area.
 */
#include "WyPoint9Atlas.h"

#include <cstdlib>
#include <string>

#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/FileUtils.h"
#include "scene2d/Log.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;

namespace {

// Reads a non-negative decimal number; false when there is none or it is absurdly long.
bool readNumber(const std::string& line, size_t& pos, int& out) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ',')) ++pos;
    size_t start = pos;
    long value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        // A seventh digit fails the read, so a value is at most 999999 and the sum of two insets
        // cannot overflow an int.
        if (pos - start >= 6) return false;
        value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    out = static_cast<int>(value);
    return true;
}

bool onlySpaces(const std::string& line, size_t pos) {
    for (; pos < line.size(); ++pos) {
        if (line[pos] != ' ' && line[pos] != '\t') return false;
    }
    return true;
}

}  // namespace

WyPoint9Atlas::~WyPoint9Atlas() = default;

// The first line that is neither blank nor a # comment decides the result; lines after it are not
// read. It holds left, top, right, bottom and an optional 0 or 1 for the centre, so "8, 6, 8, 6,
// 0" gives those insets with drawCenter false. `out` is written on success alone.
bool WyPoint9Atlas::parseDescription(const char* text, size_t len, int imageW, int imageH, WyPoint9Insets& out) {
    if (!text) return false;
    size_t begin = 0;
    while (begin < len) {
        size_t end = begin;
        while (end < len && text[end] != '\n') ++end;
        std::string line(text + begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
            static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF) {
            line.erase(0, 3);  // byte-order mark
        }
        if (onlySpaces(line, 0)) continue;
        size_t first = line.find_first_not_of(" \t");
        if (line[first] == '#') continue;

        WyPoint9Insets in;
        size_t pos = 0;
        if (!readNumber(line, pos, in.left) || !readNumber(line, pos, in.top) || !readNumber(line, pos, in.right) ||
            !readNumber(line, pos, in.bottom)) {
            return false;
        }
        // A trailing comma counts as the start of a fifth value, so "8,6,8,6," is rejected.
        if (!onlySpaces(line, pos)) {
            int centre = 0;
            if (!readNumber(line, pos, centre) || centre > 1 || !onlySpaces(line, pos)) return false;
            in.drawCenter = centre == 1;
        }
        // Opposite insets may meet but not cross, which keeps the middle source column and row
        // from getting a negative size.
        if (in.left + in.right > imageW || in.top + in.bottom > imageH) return false;
        out = in;
        return true;
    }
    return false;
}

bool WyPoint9Atlas::initWithFile(const char* image, const char* description) {
    if (!image || !*image || !description || !*description) return false;
    unsigned long size = 0;
    unsigned char* bytes = FileUtils::getInstance()->readFile(description, "rb", &size);
    if (!bytes) {
        log("nine-patch description missing: %s", description);
        return false;
    }
    std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    Texture2D* texture = TextureCache::getInstance()->addImage(image);
    if (!texture) {
        log("nine-patch image missing: %s", image);
        return false;
    }
    WyPoint9Insets insets;
    if (!parseDescription(text.data(), text.size(), texture->getPixelWidth(), texture->getPixelHeight(), insets)) {
        log("nine-patch description malformed: %s", description);
        return false;
    }
    texture_.reset(texture);
    insets_ = insets;
    return true;
}

void WyPoint9Atlas::draw() {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    float cs = Director::getInstance()->getContentScaleFactor();
    if (cs <= 0) cs = 1;
    const float tw = float(texture_->getPixelWidth()), th = float(texture_->getPixelHeight());
    const float w = rect_.size.width, h = rect_.size.height;
    float l = float(insets_.left), r = float(insets_.right), t = float(insets_.top), b = float(insets_.bottom);
    // Insets larger than the rectangle shrink in proportion.
    if (l + r > w && l + r > 0) {
        // With w = 30 and insets of 20 and 20, k is 0.75 and both become 15; the middle column is
        // then 0 wide and is skipped in the loop.
        float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > h && t + b > 0) {
        float k = h / (t + b);
        t *= k;
        b *= k;
    }
    // Source columns/rows (texture pixels, y from the top) and destination ones (node pixels, y up).
    const float sx[4] = {0, float(insets_.left), tw - insets_.right, tw};
    // The source cuts keep the unshrunk insets, so a squeezed corner still shows its whole
    // picture.
    const float sy[4] = {0, float(insets_.top), th - insets_.bottom, th};
    const float dx[4] = {rect_.origin.x, rect_.origin.x + l, rect_.origin.x + w - r, rect_.origin.x + w};
    const float top = rect_.origin.y;
    // rect_.origin.y is the top edge and the rows run down from it, hence dy falls while sy rises.
    const float dy[4] = {top, top - t, top - h + b, top - h};
    const Color4B white;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !insets_.drawCenter) continue;
            Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            float dw = dx[col + 1] - dx[col], dh = dy[row] - dy[row + 1];
            if (src.size.width <= 0 || src.size.height <= 0 || dw <= 0 || dh <= 0) continue;
            // The quad's origin is its lower left corner, so it takes dy[row + 1]; dividing by cs
            // turns pixels into points.
            draw::texturedQuad(texture_.get(), src, Rect(dx[col] / cs, dy[row + 1] / cs, dw / cs, dh / cs), white);
        }
    }
}
