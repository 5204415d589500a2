// What the host's two entry points do: taking the Java VM when the library is loaded, and starting
// the engine (or reloading textures after a lost GL context) when the renderer has a surface.
#pragma once
#include "host/jni.h"
#include "scene2d/Types.h"

jint zeritholOnLoad(JavaVM* vm);
void zeritholNativeInit(int w, int h);

// The design size for a surface of w x h pixels (first matching row); false when no row matches
// or the surface is exactly the design size, so no design size is set.
bool designSizeForFrame(int w, int h, scene2d::Size& design);
