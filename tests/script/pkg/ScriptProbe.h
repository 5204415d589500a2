// A class bound only for the tests of the binding generator's plug-in.
#pragma once
#include <string>

// Records what bound methods receive, so that a test can compare it after a script call. fill
// instead changes its arguments in place, and all callers of instance share one object.
struct lua_State;

class ScriptProbe {
public:
    static ScriptProbe* instance() {
        static ScriptProbe probe;
        return &probe;
    }
    // Restores the defaults by assignment; a handler number held here is dropped, not released.
    void reset() { *this = ScriptProbe(); }

    void takeInts(int i, unsigned u, short s, unsigned char b, long long w) {
        lastInt = i, lastUnsigned = u, lastShort = s, lastByte = b, lastWide = w;
    }
    void setHandler(int h) { handler = h; }
    void setOptionalHandler(int tag, int h = 0) { lastInt = tag, handler = h; }
    void withState(lua_State* L, int h) { state = L, handler = h; }
    void fill(int& a, float& f, bool* ok = nullptr) {
        a += 1, f *= 2;
        if (ok) *ok = true;
    }

    int lastInt = 0;
    unsigned lastUnsigned = 0;
    short lastShort = 0;
    unsigned char lastByte = 0;
    long long lastWide = 0;
    int handler = 0;
    lua_State* state = nullptr;
    int counter = 0;
};
