// Seam of the chat message processor: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class ChatProcessor : public scene2d::Ref {
public:
    static ChatProcessor* _singleton;
    static ChatProcessor* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    ChatProcessor();
    ~ChatProcessor() override;
};
