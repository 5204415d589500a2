// Value types of the engine: points, sizes, rectangles, colours and 2D affine transforms.
#pragma once

namespace scene2d {

constexpr int kTagInvalid = -1;

// Frame times are seconds.
using FrameTime = float;

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point operator-() const { return {-x, -y}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    // Compares exactly, without tolerance, so two points that differ only by float rounding are
    // unequal, and so are any with a NaN coordinate.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }
    // All four edges belong to the rectangle: (0, 0, 10, 10) contains (10, 10), and two rectangles
    // side by side both contain a point on their shared edge. A negative width or height puts the
    // maximum below the minimum, so nothing is contained.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching counts as intersecting: (0, 0, 10, 10) and (10, 0, 5, 5) share the edge x = 10, and
    // since 10 < 10 is false the test returns true.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// The default is opaque white; channels run from 0 to 255.
struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(unsigned char pr, unsigned char pg, unsigned char pb, unsigned char pa) : r(pr), g(pg), b(pb), a(pa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity, so the factories below set only the fields that differ from
    // it.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { AffineTransform t; t.tx = x; t.ty = y; return t; }
    static AffineTransform scaling(float sx, float sy) { AffineTransform t; t.a = sx; t.d = sy; return t; }

    // this applied after `first`: result(p) = this(first(p))
    AffineTransform after(const AffineTransform& first) const {
        // The product goes to a separate result because each field needs the old values of both
        // operands. For scaling(2, 2).after(translation(3, 0)) the tx is 2 * 3 = 6, so x = 1 maps
        // to 2 * 1 + 6 = 8, the same as moving to 4 and then doubling.
        AffineTransform r;
        r.a = a * first.a + c * first.b;
        r.b = b * first.a + d * first.b;
        r.c = a * first.c + c * first.d;
        r.d = b * first.c + d * first.d;
        r.tx = a * first.tx + c * first.ty + tx;
        r.ty = b * first.tx + d * first.ty + ty;
        return r;
    }
    // Concatenation in the usual order: concat(t1, t2)(p) = t2(t1(p)).
    static AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2) { return t2.after(t1); }

    AffineTransform invert() const {
        float det = a * d - b * c;
        // A transform that flattens the plane (a scale of 0, say) has no inverse; the identity
        // comes back instead, and the caller can't tell it from a real result. Only an exact zero
        // is caught, so a tiny determinant still gives very large coefficients.
        if (det == 0) return {};
        AffineTransform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        // The translation is carried back through the inverted matrix. With a = d = 2 and tx = 6
        // the determinant is 4 and the new tx is -12 / 4 = -3, so x = 8 returns to 0.5 * 8 - 3 =
        // 1.
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

}  // namespace scene2d
