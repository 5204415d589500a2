// The JNI surface the game's entry points are written against. There is no Java here: the types
// are opaque handles and the host answers static method calls itself (HostBridge).
#pragma once
#include <cstdint>

struct JavaVM;
struct JNIEnv;

class _jobject {};
class _jclass : public _jobject {};
class _jstring : public _jobject {};

typedef _jobject* jobject;
typedef _jclass* jclass;
typedef _jstring* jstring;
typedef int32_t jint;

#define JNI_VERSION_1_4 0x00010004
