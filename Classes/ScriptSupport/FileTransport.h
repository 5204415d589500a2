// Seam of the window-package transfer: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "World/GameSingleton.h"

class FileTransport : public GameSingleton<FileTransport> {};
