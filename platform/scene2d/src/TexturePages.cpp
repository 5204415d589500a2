/*
 * Packs small pictures into shared GL textures. put rounds the bordered picture up to a span width
 * and a shelf height, takes room on the first page that has it or on a new one, and uploads the
 * pixels. release hands the span back, trims empty shelves and may delete the page. A place names
 * its page and shelf by index and carries the context generation, so both kinds of index must stay
 * stable while places exist, and places of an older context are ignored.
 */
#include "TexturePages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Batch.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"

namespace scene2d::pages {

namespace {

// bordered copies exactly one pixel on the left and right of a row, so a larger value here needs a
// change there too.
constexpr int kBorder = 1;
constexpr int kWidthStep = 8;
// The limits include the border: the largest picture that fits is 1022 x 510.
constexpr int kMaxSpanWidth = 1024;
constexpr int kMaxShelfHeight = 512;

struct Span {
    int x, width;
};

// A strip across the full page width; its height is fixed when it is opened.
struct Shelf {
    int y = 0, height = 0;
    int used = 0;            // places on it
    std::vector<Span> free;  // by x, never touching
};

struct Page {
    GLuint name = 0;
    int places = 0;
    int top = 0;  // the first row no shelf holds
    // 1 for linear, 0 for nearest, -1 while the slot has no texture.
    int filter = -1;
    std::vector<Shelf> shelves;
};

struct Pages {
    unsigned generation = 0;
    // Until this is set, generation holds no real context's number.
    bool known = false;
    std::vector<Page> pages;  // a deleted page stays as an empty slot (name 0), so indices hold
};

Pages& all() {
    // Never deleted, so places released while statics are torn down still find it.
    static auto* p = new Pages();
    return *p;
}

// The pages of the current context; those of a lost one died with it.
Pages& current() {
    Pages& p = all();
    const unsigned g = GLView::shared()->getContextGeneration();
    if (!p.known || p.generation != g) {
        // The old textures are not deleted by name, since the new context may already use the same
        // numbers for others.
        p.pages.clear();
        p.generation = g;
        p.known = true;
    }
    return p;
}

// roundUp(70, 16) is 85 / 16 * 16 = 80; a multiple of the step stays as it is.
int roundUp(int v, int step) { return (v + step - 1) / step * step; }

// Shelf heights come in classes, so pictures of nearly one height share shelves.
int heightClass(int h) {
    // A picture 100 high is 102 with its border and goes on a shelf of 112; one 40 high becomes 42
    // and goes on 48.
    if (h <= 64) return roundUp(h, 8);
    if (h <= 128) return roundUp(h, 16);
    if (h <= 256) return roundUp(h, 32);
    return roundUp(h, 64);
}

// First fit, cut from the left end of a free span. The remainder keeps its position in the list,
// so the order by x holds: taking 40 from {0, 4096} gives x = 0 and leaves {40, 4056}.
bool takeSpan(Shelf& shelf, int width, int& x) {
    for (std::size_t i = 0; i < shelf.free.size(); ++i) {
        Span& s = shelf.free[i];
        if (s.width < width) continue;
        x = s.x;
        s.x += width;
        s.width -= width;
        if (s.width == 0) shelf.free.erase(shelf.free.begin() + std::ptrdiff_t(i));
        ++shelf.used;
        return true;
    }
    return false;
}

// Inserts the span by x, then joins it with the right and the left neighbour. With {0, 40} and
// {80, 16} free, giving back x 40, width 40 first makes {40, 56}, then {0, 96}. The width must be
// the one taken, or spans would overlap or leak.
void giveSpan(Shelf& shelf, int x, int width) {
    auto at =
        std::lower_bound(shelf.free.begin(), shelf.free.end(), x, [](const Span& s, int value) { return s.x < value; });
    at = shelf.free.insert(at, Span{x, width});
    auto next = at + 1;
    if (next != shelf.free.end() && at->x + at->width == next->x) {
        at->width += next->width;
        // Erasing next leaves at valid, because it lies before the erased element.
        shelf.free.erase(next);
    }
    if (at != shelf.free.begin()) {
        auto prev = at - 1;
        if (prev->x + prev->width == at->x) {
            prev->width += at->width;
            shelf.free.erase(at);
        }
    }
    --shelf.used;
}

bool reserveOn(Page& page, int width, int height, int& shelfIndex, int& x) {
    for (std::size_t i = 0; i < page.shelves.size(); ++i) {
        Shelf& shelf = page.shelves[i];
        // The class must match exactly; a taller shelf with free room is passed over.
        if (shelf.height == height && takeSpan(shelf, width, x)) {
            shelfIndex = int(i);
            return true;
        }
    }
    if (page.top + height > kPageSize) return false;
    Shelf shelf;
    shelf.y = page.top;
    shelf.height = height;
    shelf.free.push_back(Span{0, kPageSize});
    page.top += height;
    // The vector stores a copy, so the span must be taken from back() and not from the local
    // shelf. It always succeeds, as a span is at most 1024 wide and the new shelf is empty.
    page.shelves.push_back(shelf);
    shelfIndex = int(page.shelves.size()) - 1;
    return takeSpan(page.shelves.back(), width, x);
}

bool newPage(Page& page) {
    const GLuint name = batch::newTexture(true);
    if (!name) {
        log("texture pages: no GL texture name");
        return false;
    }
    // Clears errors left by earlier calls, so the check below sees only that of glTexImage2D.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        log("texture pages: cannot allocate a page");
        return false;
    }
    page = Page();
    page.name = name;
    page.filter = 1;
    return true;
}

// The picture with its edge pixels repeated once around it.
void bordered(const unsigned char* rgba, int width, int height, std::vector<unsigned char>& out) {
    const int bw = width + 2 * kBorder, bh = height + 2 * kBorder;
    out.resize(std::size_t(bw) * bh * 4);
    for (int y = 0; y < bh; ++y) {
        // Rows outside the picture repeat the nearest one: for height 3, rows 0 to 4 read source
        // rows 0, 0, 1, 2, 2.
        const int sy = std::clamp(y - kBorder, 0, height - 1);
        const unsigned char* src = rgba + std::size_t(sy) * width * 4;
        unsigned char* dst = out.data() + std::size_t(y) * bw * 4;
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4 * kBorder, src, std::size_t(width) * 4);
        std::memcpy(dst + 4 * (kBorder + width), src + std::size_t(width - 1) * 4, 4);
    }
}

}  // namespace

bool fits(int width, int height) {
    return width > 0 && height > 0 && width + 2 * kBorder <= kMaxSpanWidth && height + 2 * kBorder <= kMaxShelfHeight;
}

bool put(const unsigned char* rgba, int width, int height, Place& out) {
    out = Place();
    if (!fits(width, height)) return false;
    Pages& p = current();
    const int spanWidth = roundUp(width + 2 * kBorder, kWidthStep);
    const int shelfHeight = heightClass(height + 2 * kBorder);
    int pageIndex = -1, shelf = -1, x = 0;
    for (std::size_t i = 0; i < p.pages.size() && pageIndex < 0; ++i) {
        if (p.pages[i].name && reserveOn(p.pages[i], spanWidth, shelfHeight, shelf, x)) pageIndex = int(i);
    }
    if (pageIndex < 0) {
        // Reuses the slot of a deleted page before growing the list. If newPage fails, the slot
        // keeps name 0 and the next call tries it again.
        std::size_t slot = 0;
        while (slot < p.pages.size() && p.pages[slot].name) ++slot;
        if (slot == p.pages.size()) p.pages.emplace_back();
        if (!newPage(p.pages[slot]) || !reserveOn(p.pages[slot], spanWidth, shelfHeight, shelf, x)) return false;
        pageIndex = int(slot);
    }
    Page& page = p.pages[std::size_t(pageIndex)];
    ++page.places;
    out.page = pageIndex;
    out.generation = p.generation;
    out.shelf = shelf;
    out.spanX = x;
    out.spanWidth = spanWidth;
    out.x = x + kBorder;
    out.y = page.shelves[std::size_t(shelf)].y + kBorder;
    out.width = width;
    out.height = height;

    // Keeps its storage between calls, so put is for one thread at a time.
    static std::vector<unsigned char> scratch;
    bordered(rgba, width, height, scratch);
    batch::flush();  // pending quads may still sample what this place held before
    glBindTexture(GL_TEXTURE_2D, page.name);
    batch::textureBoundElsewhere();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, out.x - kBorder, out.y - kBorder, width + 2 * kBorder, height + 2 * kBorder,
                    GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    return true;
}

void release(Place& place) {
    // Without a context the pages are gone with it; the next context starts them anew.
    if (!place.valid() || !GLView::shared()->hasContext()) {
        place = Place();
        return;
    }
    Pages& p = current();
    if (place.generation == p.generation && std::size_t(place.page) < p.pages.size()) {
        Page& page = p.pages[std::size_t(place.page)];
        if (page.name && std::size_t(place.shelf) < page.shelves.size()) {
            giveSpan(page.shelves[std::size_t(place.shelf)], place.spanX, place.spanWidth);
            --page.places;
            // Empty shelves at the top give their rows back to any height.
            while (!page.shelves.empty() && page.shelves.back().used == 0) {
                // Popping only from the end keeps the shelf indices in other places valid. An
                // empty shelf below a used one stays and serves its own height class.
                page.top = page.shelves.back().y;
                page.shelves.pop_back();
            }
            int live = 0;
            for (const Page& other : p.pages) live += other.name ? 1 : 0;
            // live counts this page too, so above one means another page remains.
            if (page.places == 0 && live > 1 && GLView::shared()->makeCurrent()) {
                // Queued quads may still name this texture, so they are drawn before it is
                // deleted.
                batch::flush();
                glDeleteTextures(1, &page.name);
                batch::textureBoundElsewhere();
                page = Page();
            }
        }
    }
    place = Place();
}

GLuint name(const Place& place) {
    if (!place.valid() || !GLView::shared()->hasContext()) return 0;
    Pages& p = current();
    if (place.generation != p.generation || std::size_t(place.page) >= p.pages.size()) return 0;
    return p.pages[std::size_t(place.page)].name;
}

// glTexParameteri acts on the bound texture, so the caller must have bound this page already. A
// name that belongs to no page changes nothing.
void applyFilter(GLuint name, bool smooth) {
    Pages& p = current();
    const int filter = smooth ? 1 : 0;
    for (Page& page : p.pages) {
        if (page.name != name) continue;
        if (page.filter != filter) {
            const GLint f = smooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            page.filter = filter;
        }
        return;
    }
}

int pageCount() {
    int live = 0;
    for (const Page& page : current().pages) live += page.name ? 1 : 0;
    return live;
}

}  // namespace scene2d::pages
