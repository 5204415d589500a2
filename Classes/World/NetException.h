// Turns the loss of the game-server connection into a return to the login scene. Made first by
// initialization and never deleted, so one handler stays bound to the connection.
#pragma once
#include "scene2d/Ref.h"

class NetException : public scene2d::Ref {
public:
    static NetException* _singleton;
    static NetException* getSingleton();

    // Binds the game connection's interruption selector.
    NetException();
    ~NetException() override;

    // Nothing before the preload has ended; then back to the login scene with "net disconnect".
    void onNetDisconnect(scene2d::Ref* sender);
};
