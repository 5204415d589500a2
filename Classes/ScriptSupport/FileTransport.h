// Window packages from the game server (1407 action 45): stored as <writable>ui/<N>.zip, read in
// place by the path service, then the window is opened.
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"

class WyDataTransStream;
class WyOutputStream;

enum : uint16_t {
    _MSG_MAPDATA = 1407,
};

enum : int {
    ACT_MAP_WORLD_MAP_DATA = 45,  // a window package; the other actions are not the client's
};

class FileTransport : public GameSingleton<FileTransport> {
public:
    FileTransport();
    ~FileTransport() override;

    // The 1407 handler; only messages from the game socket count.
    void doTransFile(WyDataTransStream* stream);
    // Saves the package over the stored one (a failed save keeps it and shows the error box), then
    // opens the window.
    void doReceiveUiFile(int window, WyOutputStream* package);
};
