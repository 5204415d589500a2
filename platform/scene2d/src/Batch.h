// The quad batch behind every draw: corners are transformed on the CPU into world points (GL's
// model-view stays the identity) and gathered until the texture changes, so a run of quads on one
// texture is one draw call. GL state the batch sets is cached; code that calls GL itself flushes first
// and says what it changed.
#pragma once
#include <GL/gl.h>

namespace scene2d {
class Texture2D;
}

namespace scene2d::batch {

struct Vertex {
    GLfloat x, y, z;
    GLubyte r, g, b, a;
    GLfloat u, v;
};

// How a run samples its texture: with the filtering the texture itself holds, or (a shared page)
// with the filtering the run sets.
enum class Filter : unsigned char { Own, Linear, Nearest };

// Room for `quads` quads drawn with `texture` (0 = untextured), blended or (when every fragment is
// opaque, which blending would leave as it is) not; a pending run on another texture, blending or
// filtering is drawn first. Each quad is four corners: bottom-left, bottom-right, top-left,
// top-right (the two triangles a strip of them makes).
Vertex* reserveQuads(GLuint texture, int quads, bool blend = true, Filter filter = Filter::Own);
// Ends a primitive: outside a drawn frame it is drawn at once.
void done();
// Draws what is pending.
void flush();
// The cached state is unknown (a new context, a frame's own state setup).
void forgetState();
// A new GL texture, bound, clamped to its edges and filtered smoothly or not; 0 when GL gives no name.
GLuint newTexture(bool smooth);
// The filtering a run drawing `texture` asks for.
Filter filterOf(const Texture2D& texture);
// GL bound `name` itself, or deleted it (then pass 0 and the binding is unknown).
void textureBoundElsewhere();

}  // namespace scene2d::batch
