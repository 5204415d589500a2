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

// The action bytes of 1407 (published to scripts).
enum MapDataAction : int {
    ACT_MAP_PNG = 9,
    ACT_MAP_PNG_END = 10,
    ACT_MAP_REF = 11,
    ACT_MAP_REF_END = 12,
    ACT_MAP_IMAGES = 13,
    ACT_MAP_IMAGES_END = 14,
    ACT_MAP_MAP = 15,
    ACT_MAP_MAP_END = 16,
    ACT_MAP_MARRY_END = 17,
    ACT_MAP_ROLE_PNG = 30,
    ACT_MAP_ROLE_PNG_END = 31,
    ACT_MAP_ROLE_DATA = 32,
    ACT_MAP_ROLE_DATA_END = 33,
    ACT_MAP_ROLE_INDEX = 34,
    ACT_MAP_ROLE_INDEX_END = 35,
    ACT_MAP_MAP_PNG = 36,
    ACT_MAP_MAP_PNG_END = 37,
    ACT_MAP_ROLE_MAP_PNG = 38,
    ACT_MAP_ROLE_MAP_PNG_END = 39,
    ACT_MAP_ROLE_MAP_DATA = 40,
    ACT_MAP_ROLE_MAP_DATA_END = 41,
    ACT_MAP_ROLE_MAP_INDEX = 42,
    ACT_MAP_ROLE_MAP_INDEX_END = 43,
    ACT_MAP_DATAUI_END = 44,
    ACT_MAP_WORLD_MAP_DATA = 45,  // a window package; the other actions are not the client's
    ACT_MAP_WORLD_MAP_DATA_END = 46,
    ACT_MAP_WORLD_MAP_DATA2 = 47,
    ACT_MAP_WORLD_MAP_DATA2_END = 48,
    ACT_MAP_ROLE_QUERY = 50,
    ACT_MAP_DOC_QUERY = 51,
    ACT_MAP_ROLE_PNGPOS = 26,
    ACT_MAP_ROLE_PNGPOS_END = 27,
    ACT_MAP_ROLE_ONEPNG = 28,
    ACT_MAP_ROLE_ONEPNG_END = 29,
    ACT_QUERY_END = 60,
    ACT_ROLE_END = 61,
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
