/*
 * Gathers quads into batches and draws them through GL vertex arrays. The shape functions work out
 * corners, emitQuad moves these into world space and writes them where reserveQuads makes room,
 * and the quads then wait in one shared State. A change of texture or filter, a blended quad after
 * opaque ones, or drawing outside the Draw pass leads to flush, which hands them to drawPending.
 * State also mirrors the GL switches last set, so code that changes those directly must call
 * forgetState or textureBoundElsewhere.
 */
#include "scene2d/Draw.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Batch.h"
#include "TexturePages.h"
#include "scene2d/GLView.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"

namespace scene2d {

namespace {

// The context test comes first because makeCurrent would create a missing context, and drawing
// alone must not do that.
bool glReady() { return GLView::shared()->hasContext() && GLView::shared()->makeCurrent(); }

// The batch and the GL state it leaves behind, for one context generation.
struct State {
    std::vector<batch::Vertex> vertices;
    std::vector<GLushort> indices;  // 0 1 2 2 1 3 for each quad
    // 0 stands for no texture: such quads show their vertex colours alone.
    GLuint pendingTexture = 0;
    bool pendingBlend = true;
    batch::Filter pendingFilter = batch::Filter::Own;
    unsigned generation = 0;
    bool known = false;  // the fields below match GL
    bool texturing = false;
    bool texCoords = false;
    bool blending = true;
    GLuint bound = 0;
    // Kept apart from known because a bind made elsewhere spoils this one value and leaves the
    // switches right.
    bool boundKnown = false;
    // It only grows, so the calls made over a stretch of work are the difference between two
    // readings.
    unsigned long drawCalls = 0;
};

// Allocated once and not freed, because GLView's exit handler still flushes the batch while the
// process ends.
State& state() {
    static auto* s = new State();
    return *s;
}

// A new context starts from GL's defaults, so nothing remembered about the old one holds. The
// waiting vertices live in ordinary memory and stay valid.
void checkGeneration(State& s) {
    unsigned g = GLView::shared()->getContextGeneration();
    if (g != s.generation) {
        s.generation = g;
        s.known = false;
        s.boundKnown = false;
    }
}

// Draws all waiting quads and empties the batch. The context must already be current: makeCurrent
// may have created a new one, and checkGeneration has to see its number before any remembered
// value is used.
void drawPending(State& s) {
    checkGeneration(s);
    const bool textured = s.pendingTexture != 0;
    // Each quad uses positions and colours, so these two arrays are switched on once per context
    // and not tracked further.
    if (!s.known) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    // While known is false the remembered value means nothing, so the switch is sent even if it
    // seems to match.
    if (!s.known || s.texturing != textured) {
        if (textured) {
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        s.texturing = textured;
    }
    if (!s.known || s.texCoords != textured) {
        if (textured) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        s.texCoords = textured;
    }
    if (!s.known || s.blending != s.pendingBlend) {
        if (s.pendingBlend) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        s.blending = s.pendingBlend;
    }
    // Set only after all three switches have been sent, since each test above reads it.
    s.known = true;
    // An untextured run leaves the binding alone, so a textured run after it can often go without
    // a new bind.
    if (textured && (!s.boundKnown || s.bound != s.pendingTexture)) {
        glBindTexture(GL_TEXTURE_2D, s.pendingTexture);
        s.bound = s.pendingTexture;
        s.boundKnown = true;
    }
    if (textured && s.pendingFilter != batch::Filter::Own)
        pages::applyFilter(s.pendingTexture, s.pendingFilter == batch::Filter::Linear);
    // Two triangles a quad through shared indices; 16-bit indices reach 16384 quads a call.
    constexpr std::size_t kQuadsPerCall = 16384;
    const std::size_t quads = s.vertices.size() / 4;
    // The index list is the same for any batch, so it is kept and only grows, at least doubling up
    // to the limit. With 100 quads covered and 120 needed, want is max(120, 200) = 200.
    if (s.indices.size() < std::min(quads, kQuadsPerCall) * 6) {
        const std::size_t have = s.indices.size() / 6, want = std::min(std::max(quads, have * 2), kQuadsPerCall);
        for (std::size_t q = have; q < want; ++q) {
            // Quad 1 starts at vertex 4 and gives 4 5 6 6 5 7. The last possible quad, 16383,
            // starts at 65532 and ends at 65535, the largest value a GLushort holds.
            const GLushort b = GLushort(q * 4);
            for (GLushort i : {0, 1, 2, 2, 1, 3}) s.indices.push_back(GLushort(b + i));
        }
    }
    // Each further call moves the array pointers, not the indices, which start at 0 again. 20000
    // quads make two calls, of 16384 and 3616 quads.
    for (std::size_t first = 0; first < quads; first += kQuadsPerCall) {
        const batch::Vertex* v = s.vertices.data() + first * 4;
        glVertexPointer(3, GL_FLOAT, sizeof(batch::Vertex), &v[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(batch::Vertex), &v[0].r);
        if (textured) glTexCoordPointer(2, GL_FLOAT, sizeof(batch::Vertex), &v[0].u);
        const std::size_t n = std::min(quads - first, kQuadsPerCall);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, s.indices.data());
        ++s.drawCalls;
    }
    // GL has read the arrays by the time glDrawElements returns, so they can go. The vector keeps
    // its capacity for the next batch.
    s.vertices.clear();
}

}  // namespace

namespace batch {

// Returns room for four vertices a quad at the end of the batch. The caller must fill it before
// the next reserveQuads or flush, as growing the vector may move it and a flush empties it.
Vertex* reserveQuads(GLuint texture, int quads, bool blend, Filter filter) {
    State& s = state();
    // An opaque quad joins a blended run: blending leaves its fragments as they are.
    if (!blend && s.pendingBlend && !s.vertices.empty()) blend = true;
    // The flush has to precede the assignments below, because drawPending draws the old quads with
    // the old pending values.
    if (!s.vertices.empty() && (s.pendingTexture != texture || s.pendingBlend != blend || s.pendingFilter != filter))
        flush();
    s.pendingTexture = texture;
    s.pendingBlend = blend;
    s.pendingFilter = filter;
    std::size_t at = s.vertices.size();
    s.vertices.resize(at + std::size_t(quads) * 4);
    return s.vertices.data() + at;
}

// Called once the reserved vertices are written. In the Draw pass they wait for more quads; in any
// other pass they are drawn at once.
void done() {
    if (render::pass() != render::Pass::Draw) flush();
}

// An empty batch returns before GL is touched. Without a usable context the quads are dropped, so
// they cannot turn up later in a new context.
void flush() {
    State& s = state();
    if (s.vertices.empty()) return;
    if (!glReady()) {
        s.vertices.clear();
        return;
    }
    drawPending(s);
}

// Makes the next drawPending send every switch and the binding again.
void forgetState() {
    State& s = state();
    s.known = false;
    s.boundKnown = false;
}

void textureBoundElsewhere() { state().boundKnown = false; }

// Needs a current context and returns 0 if GL gives no name. The new texture is still bound on
// return.
GLuint newTexture(bool smooth) {
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) return 0;
    // Flushing may bind the waiting quads' texture, so it has to happen before the bind below;
    // otherwise the parameters would go to that texture.
    flush();
    glBindTexture(GL_TEXTURE_2D, name);
    textureBoundElsewhere();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

// A texture on a page carries its filter along with the run, so smooth and unsmooth pictures from
// one page are drawn in separate runs. Other textures keep the parameters they have.
Filter filterOf(const Texture2D& texture) {
    if (!texture.isOnPage()) return Filter::Own;
    return texture.isSmoothFiltering() ? Filter::Linear : Filter::Nearest;
}

}  // namespace batch

namespace {

// The colour is only pointed to and must outlive the emitQuad call. u and v have no effect when
// the texture is 0.
struct Corner {
    float x, y;
    const Color4B* c;
    float u, v;
};

// A quad in node space: bottom-left, bottom-right, top-left, top-right, transformed into world points.
void emitQuad(const Corner (&k)[4], GLuint texture, bool blend = true, batch::Filter filter = batch::Filter::Own) {
    // Transforming here, not through a GL matrix, lets quads under different transforms share one
    // call.
    const AffineTransform t = render::currentTransform();
    Point p[4];
    for (int i = 0; i < 4; ++i) p[i] = t.apply(Point(k[i].x, k[i].y));
    // Tested before room is reserved, so a quad out of sight neither adds vertices nor ends the
    // current run.
    if (render::offScreen(p)) return;
    batch::Vertex* out = batch::reserveQuads(texture, 1, blend, filter);
    for (int i = 0; i < 4; ++i) {
        const Corner& c = k[i];
        out[i] = batch::Vertex{p[i].x, p[i].y, 0, c.c->r, c.c->g, c.c->b, c.c->a, c.u, c.v};
    }
    batch::done();
}

// One colour for all four corners; blending is asked for only when its alpha is below 255.
void solidQuad(float x0, float y0, float x1, float y1, const Color4B& c) {
    const Corner k[4] = {{x0, y0, &c, 0, 0}, {x1, y0, &c, 0, 0}, {x0, y1, &c, 0, 0}, {x1, y1, &c, 0, 0}};
    emitQuad(k, 0, c.a != 255);
}

}  // namespace

namespace render {

unsigned long drawCallCount() { return state().drawCalls; }

}  // namespace render

namespace draw {

void fillRect(const Rect& rect, const Color4B& colour) {
    if (rect.size.width == 0 || rect.size.height == 0 || !glReady()) return;
    solidQuad(rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMaxY(), colour);
}

// The line is a quad reaching half the width to either side, with ends cut square at a and b. From
// (0,0) to (10,0) with width 2 the normal is (0,1), giving corners (0,-1), (10,-1), (0,1) and
// (10,1).
void line(const Point& a, const Point& b, const Color4B& colour, float width) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0 || width <= 0 || !glReady()) return;
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    const Corner k[4] = {{a.x - nx, a.y - ny, &colour, 0, 0},
                         {b.x - nx, b.y - ny, &colour, 0, 0},
                         {a.x + nx, a.y + ny, &colour, 0, 0},
                         {b.x + nx, b.y + ny, &colour, 0, 0}};
    emitQuad(k, 0, colour.a != 255);
}

void rectOutline(const Rect& rect, const Color4B& colour, float width) {
    if (width <= 0 || !glReady()) return;
    float x0 = rect.getMinX(), y0 = rect.getMinY(), x1 = rect.getMaxX(), y1 = rect.getMaxY();
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // The border lies inside the rectangle and is at most half the shorter side, so opposite bars
    // meet but do not overlap. For 10 by 4 and width 3, w is 2: bottom and top fill everything and
    // the side bars have no height.
    float w = std::min(width, std::min(x1 - x0, y1 - y0) / 2);
    if (w <= 0) return;
    solidQuad(x0, y0, x1, y0 + w, colour);          // bottom
    solidQuad(x0, y1 - w, x1, y1, colour);          // top
    // The side bars stop short of the top and bottom ones, so a translucent colour is not blended
    // twice in the corners.
    solidQuad(x0, y0 + w, x0 + w, y1 - w, colour);  // left
    solidQuad(x1 - w, y0 + w, x1, y1 - w, colour);  // right
}

// Source rows count downwards from the top of the picture while destination y grows upwards, so
// the vertical steps below turn the direction round.
void texturedQuad(Texture2D* texture, const Rect& srcRectPx, const Rect& dstRect, const Color4B& colour, bool flipX) {
    if (!texture || !glReady()) return;
    GLuint name = texture->getName();
    float tw = float(texture->getPixelWidth()), th = float(texture->getPixelHeight());
    if (!name || tw <= 0 || th <= 0) return;
    const bool blend = !(texture->isOpaque() && colour.a == 255);
    Rect src = srcRectPx;
    float x0 = dstRect.getMinX(), y0 = dstRect.getMinY(), x1 = dstRect.getMaxX(), y1 = dstRect.getMaxY();
    // Only blended drawing is trimmed. An empty or negative source is left out, as the scales
    // divide by its size.
    if (blend && src.size.width > 0 && src.size.height > 0) {
        // Only the part holding visible pixels, placed where it falls in the whole quad.
        const Rect part = texture->visiblePart(src);
        if (part.size.width <= 0 || part.size.height <= 0) return;
        if (part != src) {
            // With a source 0 to 100 wide, a destination 0 to 50 and a visible part 20 to 60, sx
            // is 0.5 and the quad runs from 10 to 30. Flipped, the 40 pixels right of the part
            // come first, so it runs from 20 to 40.
            const float sx = (x1 - x0) / src.size.width, sy = (y1 - y0) / src.size.height;
            const float left = x0 + (flipX ? src.getMaxX() - part.getMaxX() : part.getMinX() - src.getMinX()) * sx;
            const float bottom = y0 + (src.getMaxY() - part.getMaxY()) * sy;
            x0 = left;
            x1 = left + part.size.width * sx;
            y0 = bottom;
            y1 = bottom + part.size.height * sy;
            src = part;
        }
    }
    // Swapped only after the trimming, which needs x0 as the left side.
    if (flipX) std::swap(x0, x1);  // the source's left edge lands on the right
    const Point at = texture->getNameOffset();
    const Size whole = texture->getNameSize();
    const batch::Filter filter = batch::filterOf(*texture);
    const float a = src.getMinX(), b = src.getMaxX(), top = src.getMinY(), bottom = src.getMaxY();
    // A texture of its own clamps to its edges; on a page the border covers half a texel beyond them.
    // A source reaching further is cut where it leaves the picture, the outer pieces drawn with the
    // edge texels' centres, as clamping would show them.
    constexpr float kSlack = 0.5f;
    const bool inside = a >= -kSlack && top >= -kSlack && b <= tw + kSlack && bottom <= th + kSlack;
    // One quad is enough here. Empty or reversed sources must also leave by this way, because the
    // cutting below divides by the source size and expects it to run forwards.
    if (!texture->isOnPage() || inside || b <= a || bottom <= top) {
        // (An empty source on a page is held to the border.)
        const bool hold = texture->isOnPage() && !inside;
        auto texel = [hold](float v, float size) { return hold ? std::clamp(v, -kSlack, size + kSlack) : v; };
        const float u0 = (at.x + texel(a, tw)) / whole.width, u1 = (at.x + texel(b, tw)) / whole.width;
        const float vTop = (at.y + texel(top, th)) / whole.height;
        const float vBottom = (at.y + texel(bottom, th)) / whole.height;
        const Corner k[4] = {{x0, y0, &colour, u0, vBottom},
                             {x1, y0, &colour, u1, vBottom},
                             {x0, y1, &colour, u0, vTop},
                             {x1, y1, &colour, u1, vTop}};
        emitQuad(k, name, blend, filter);
        return;
    }
    // An outer piece has equal texFrom and texTo, so one texel is stretched over its whole length.
    struct Piece {
        float from, to;  // source pixels
        float texFrom, texTo;
    };
    // Cuts lo to hi at 0 and at size and returns the number of pieces. For -4 to 70 with size 64
    // they are -4 to 0 showing 0.5, 0 to 64 showing itself, and 64 to 70 showing 63.5. A span of
    // 70 to 80 gives only the last kind.
    auto pieces = [](float lo, float hi, float size, Piece(&out)[3]) {
        int n = 0;
        if (lo < 0) out[n++] = Piece{lo, std::min(hi, 0.0f), 0.5f, 0.5f};
        if (hi > 0 && lo < size) {
            const float f = std::max(lo, 0.0f), t = std::min(hi, size);
            out[n++] = Piece{f, t, f, t};
        }
        if (hi > size) out[n++] = Piece{std::max(lo, size), hi, size - 0.5f, size - 0.5f};
        return n;
    };
    Piece across[3], down[3];
    const int nx = pieces(a, b, tw, across), ny = pieces(top, bottom, th, down);
    // For an upright destination ky is negative: with y from 0 to 100 and 50 source rows it is -2,
    // so row 10 lands at 80. A flip makes kx negative in the same way.
    const float kx = (x1 - x0) / (b - a), ky = (y0 - y1) / (bottom - top);  // rows run downwards
    for (int j = 0; j < ny; ++j) {
        const float ya = y1 + (down[j].from - top) * ky, yb = y1 + (down[j].to - top) * ky;
        const float va = (at.y + down[j].texFrom) / whole.height, vb = (at.y + down[j].texTo) / whole.height;
        for (int i = 0; i < nx; ++i) {
            const float xa = x0 + (across[i].from - a) * kx, xb = x0 + (across[i].to - a) * kx;
            const float ua = (at.x + across[i].texFrom) / whole.width, ub = (at.x + across[i].texTo) / whole.width;
            // yb belongs to the later source row and so is the lower edge, paired with vb.
            const Corner k[4] = {{xa, yb, &colour, ua, vb},
                                 {xb, yb, &colour, ub, vb},
                                 {xa, ya, &colour, ua, va},
                                 {xb, ya, &colour, ub, va}};
            emitQuad(k, name, blend, filter);
        }
    }
}

}  // namespace draw
}  // namespace scene2d
