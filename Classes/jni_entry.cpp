// The two entry points the Android host calls, exported under their unmangled names.
#include "NativeEntry.h"
#include "host/EntryPoints.h"

extern "C" {

__attribute__((visibility("default"))) jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) { return zeritholOnLoad(vm); }

__attribute__((visibility("default"))) void Java_com_orvane_zerithol_ZeritholRenderer_nativeInit(JNIEnv* /*env*/,
                                                                                                 jobject /*thiz*/,
                                                                                                 jint w, jint h) {
    zeritholNativeInit(w, h);
}

}  // extern "C"
