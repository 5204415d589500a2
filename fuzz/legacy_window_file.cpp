// Older window files: any bytes as ui/1.ui of the shipped root, read and built.
#include <cstdint>
#include <fstream>
#include <string>

#include "ScriptFuzzFixture.h"
#include "ScriptSupport/UIParser.h"
#include "WyDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_fuzz::ensureFixture();
    const std::string shipped = script_fuzz::tempRoot() + "shipped/";
    WyDirectory::createDirectory((shipped + "ui").c_str());
    std::ofstream(shipped + "ui/1.ui", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    WyPath::getInstance()->setRoots(shipped.c_str(), "", script_fuzz::tempRoot().c_str());
    UIParser::CreateNewWnd(1);
    scene2d::AutoreleasePool::drain();
    return 0;
}
