// Seam of the window-package transfer: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class FileTransport : public scene2d::Ref {
public:
    static FileTransport* _singleton;
    static FileTransport* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    FileTransport();
    ~FileTransport() override;
};
