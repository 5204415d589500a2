// The quad batch behind every draw: vertices are transformed on the CPU into world points (GL's
// model-view stays the identity) and gathered until the texture changes, so a run of quads on one
// texture is one draw call. GL state the batch sets is cached; code that calls GL itself flushes first
// and says what it changed.
#pragma once
#include <GL/gl.h>

namespace scene2d::batch {

struct Vertex {
    GLfloat x, y, z;
    GLubyte r, g, b, a;
    GLfloat u, v;
};

// Room for `count` vertices drawn with `texture` (0 = untextured) as GL_TRIANGLES, blended or (when
// every fragment is opaque, which blending would leave as it is) not; a pending run on another
// texture or blending is drawn first.
Vertex* reserve(GLuint texture, int count, bool blend = true);
// Ends a primitive: outside a drawn frame it is drawn at once.
void done();
// Draws what is pending.
void flush();
// The cached state is unknown (a new context, a frame's own state setup).
void forgetState();
// GL bound `name` itself, or deleted it (then pass 0 and the binding is unknown).
void textureBoundElsewhere();

}  // namespace scene2d::batch
