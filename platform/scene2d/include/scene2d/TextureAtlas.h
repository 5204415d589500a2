// A batch of textured quads on one texture, drawn in one call.
#pragma once
#include <vector>

#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

namespace scene2d {

class Texture2D;

struct QuadVertex {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;  // texture coordinates within 0..1 (a small picture has neighbours beyond), v = 0 at the top
};

struct Quad {
    QuadVertex tl, bl, tr, br;
};

class TextureAtlas : public Ref {
public:
    // Autoreleased; null for a null texture or a negative capacity.
    static TextureAtlas* create(Texture2D* texture, int capacity);
    ~TextureAtlas() override;

    Texture2D* getTexture() const { return texture_.get(); }
    int getCapacity() const { return capacity_; }
    // False for a negative capacity; shrinking drops the quads past the new capacity.
    bool setCapacity(int capacity);
    int getQuadCount() const { return int(quads_.size()); }
    // index < count replaces, index == count appends; false past the count or the capacity.
    bool setQuad(const Quad& quad, int index);
    const Quad* getQuad(int index) const;
    void clearQuads() { quads_.clear(); }
    // Draws every quad in the current node space.
    void draw();

private:
    TextureAtlas() = default;
    RefPtr<Texture2D> texture_;
    int capacity_ = 0;
    std::vector<Quad> quads_;
};

}  // namespace scene2d
