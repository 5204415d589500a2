/*
 * Receives window packages from the game socket, stores each as a zip file and has the window
 * opened from it. The constructor registers the handler with the message center and the destructor
 * removes it; in between, doTransFile checks and unpacks a message, then hands the window number
 * and the package to doReceiveUiFile.
 */
#include "ScriptSupport/FileTransport.h"

#include <string>

#include "Game/src/TraceLog.h"
#include "ScriptSupport/ScriptRequest.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyOutputStream.h"
#include "WyPath.h"
#include "scene2d/MessageBox.h"

FileTransport::FileTransport() {
    WyMessageCenter::getInstance()->registCommand(_MSG_MAPDATA, this, WY_MSGFN(FileTransport::doTransFile));
}

FileTransport::~FileTransport() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void FileTransport::doTransFile(WyDataTransStream* stream) {
    if (stream->getSource().kind != WyMessageSource::Socket) {
        wyLog("FileTransport: 1407 not from the game socket dropped");
        return;
    }
    const uint8_t action = stream->readByte();
    if (stream->failed() || action != ACT_MAP_WORLD_MAP_DATA) return;
    const int32_t window = stream->readInt();
    // Read just to move past this field to the package data.
    stream->readShort();
    if (stream->failed()) {
        wyLog("FileTransport: 1407 package header cut short dropped");
        return;
    }
    uint32_t size = 0;
    const uint8_t* data = stream->readData(size);
    // Without data the package is built with length 0 and still passed on.
    WyOutputStream* package = new WyOutputStream(data, data ? static_cast<int>(size) : 0);
    doReceiveUiFile(window, package);
    package->release();
}

void FileTransport::doReceiveUiFile(int window, WyOutputStream* package) {
    const std::string path =
        std::string(WyPath::getInstance()->getWritableDirectory()) + "ui/" + std::to_string(window) + ".zip";
    if (!package || !package->saveToFile(path.c_str())) {
        scene2d::MessageBox::show("file trans error!", "error");
        return;
    }
    // Reached only after a successful save, because the window is read from the stored file.
    ScriptRequest::getSingleton()->parseUi(window);
}
