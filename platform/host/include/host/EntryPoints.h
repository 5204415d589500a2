// The two entry points the game library exports for the host to call at start-up.
#pragma once
#include "host/jni.h"

extern "C" {
jint JNI_OnLoad(JavaVM* vm, void* reserved);
void Java_com_orvane_zerithol_ZeritholRenderer_nativeInit(JNIEnv* env, jobject thiz, jint w, jint h);
}
