#include "ScriptSupport/FileTransport.h"

#include "World/PurgeSingleton.h"

FileTransport* FileTransport::_singleton = nullptr;

FileTransport* FileTransport::getSingleton() {
    if (!_singleton) _singleton = new FileTransport();
    return _singleton;
}

void FileTransport::purgeSingleton() { purgeRefSingleton(_singleton); }

FileTransport::FileTransport() = default;

FileTransport::~FileTransport() {
    if (_singleton == this) _singleton = nullptr;
}
