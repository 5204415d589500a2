#include "scene2d/Draw.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene2d/GLView.h"
#include "scene2d/Texture2D.h"

namespace scene2d::draw {

namespace {

struct Vertex {
    GLfloat x, y;
    GLubyte r, g, b, a;
    GLfloat u, v;
};

Vertex vertex(float x, float y, const Color4B& c, float u = 0, float v = 0) {
    return Vertex{x, y, c.r, c.g, c.b, c.a, u, v};
}

bool glReady() { return GLView::shared()->hasContext() && GLView::shared()->makeCurrent(); }

// Four corners as a strip: bottom-left, bottom-right, top-left, top-right.
void drawStrip(const Vertex* v, int count, GLuint texture) {
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v[0].u);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &v[0].r);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (texture) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
}

void solidQuad(float x0, float y0, float x1, float y1, const Color4B& c) {
    const Vertex v[4] = {vertex(x0, y0, c), vertex(x1, y0, c), vertex(x0, y1, c), vertex(x1, y1, c)};
    drawStrip(v, 4, 0);
}

}  // namespace

void fillRect(const Rect& rect, const Color4B& colour) {
    if (rect.size.width == 0 || rect.size.height == 0 || !glReady()) return;
    solidQuad(rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMaxY(), colour);
}

void line(const Point& a, const Point& b, const Color4B& colour, float width) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0 || width <= 0 || !glReady()) return;
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    const Vertex v[4] = {vertex(a.x - nx, a.y - ny, colour), vertex(b.x - nx, b.y - ny, colour),
                         vertex(a.x + nx, a.y + ny, colour), vertex(b.x + nx, b.y + ny, colour)};
    drawStrip(v, 4, 0);
}

void rectOutline(const Rect& rect, const Color4B& colour, float width) {
    if (width <= 0 || !glReady()) return;
    float x0 = rect.getMinX(), y0 = rect.getMinY(), x1 = rect.getMaxX(), y1 = rect.getMaxY();
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    float w = std::min(width, std::min(x1 - x0, y1 - y0) / 2);
    if (w <= 0) return;
    solidQuad(x0, y0, x1, y0 + w, colour);          // bottom
    solidQuad(x0, y1 - w, x1, y1, colour);          // top
    solidQuad(x0, y0 + w, x0 + w, y1 - w, colour);  // left
    solidQuad(x1 - w, y0 + w, x1, y1 - w, colour);  // right
}

void texturedQuad(Texture2D* texture, const Rect& srcRectPx, const Rect& dstRect, const Color4B& colour, bool flipX) {
    if (!texture || !glReady()) return;
    GLuint name = texture->getName();
    float tw = float(texture->getPixelWidth()), th = float(texture->getPixelHeight());
    if (!name || tw <= 0 || th <= 0) return;
    float u0 = srcRectPx.getMinX() / tw, u1 = srcRectPx.getMaxX() / tw;
    float vTop = srcRectPx.getMinY() / th, vBottom = srcRectPx.getMaxY() / th;
    if (flipX) std::swap(u0, u1);
    float x0 = dstRect.getMinX(), y0 = dstRect.getMinY(), x1 = dstRect.getMaxX(), y1 = dstRect.getMaxY();
    const Vertex v[4] = {vertex(x0, y0, colour, u0, vBottom), vertex(x1, y0, colour, u1, vBottom),
                         vertex(x0, y1, colour, u0, vTop), vertex(x1, y1, colour, u1, vTop)};
    drawStrip(v, 4, name);
}

}  // namespace scene2d::draw
