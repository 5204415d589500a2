// Seam of the edition notices: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class NoticeUpdate : public scene2d::Ref {
public:
    static NoticeUpdate* _singleton;
    static NoticeUpdate* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    NoticeUpdate();
    ~NoticeUpdate() override;
    // Runs on every initialization, also on an instance that already existed.
    bool init();
};
