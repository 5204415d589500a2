// Message 1407: any payload stored into a temporary writable directory, then the window opened
// from whatever was stored.
#include <cstdint>

#include "ScriptFuzzFixture.h"
#include "ScriptSupport/FileTransport.h"
#include "ScriptSupport/ScriptRequest.h"
#include "WyDirectory.h"
#include "WyMessageCenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_fuzz::ensureFixture();
    WyDirectory::createDirectory((script_fuzz::tempRoot() + "ui").c_str());
    FileTransport::getSingleton();
    WyMessageCenter::getInstance()->receive(_MSG_MAPDATA, data, static_cast<uint32_t>(size), WyMessageSource::socket());
    ScriptRequest::localPackageVersion(2100);
    scene2d::AutoreleasePool::drain();
    return 0;
}
