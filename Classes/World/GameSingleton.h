// The life of a game singleton, shared by the systems that need nothing more: getSingleton() makes
// the instance on first use, purgeSingleton() lets it go (see purgeRefSingleton), and an instance
// destroyed some other way clears the pointer when it is the one held.
#pragma once
#include "World/PurgeSingleton.h"
#include "scene2d/Ref.h"

template <typename T>
class GameSingleton : public scene2d::Ref {
public:
    static inline T* _singleton = nullptr;

    static T* getSingleton() {
        if (!_singleton) _singleton = new T();
        return _singleton;
    }
    // Releases the instance and nulls the pointer.
    static void purgeSingleton() { purgeRefSingleton(_singleton); }

protected:
    ~GameSingleton() override {
        if (_singleton == this) _singleton = nullptr;
    }
};
