// Older window files: any bytes as ui/1.ui of the shipped root, read and built. The shipped root
// holds the window's button images and the older files' button picture, so a whole file becomes
// a window on the running scene; the window is taken off again after each input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Game/src/WyWindow.h"
#include "ScriptFuzzFixture.h"
#include "ScriptSupport/UIParser.h"
#include "WyDirectory.h"

namespace {

// The pictures a window needs, copied once from the source tree's resources.
void shipPictures(const std::string& shipped) {
    static bool done = false;
    if (done) return;
    namespace fs = std::filesystem;
    const std::string source = ZERITHOL_SOURCE_DIR "/resources/";
    std::error_code ec;
    fs::create_directories(shipped + "kernal", ec);
    for (const char* name : {"kernal/close-normal.png", "kernal/close-selected.png", "kernal/back.png",
                             "kernal/back-selected.png", "3.png"}) {
        if (!fs::copy_file(source + name, shipped + name, fs::copy_options::overwrite_existing, ec)) {
            std::fprintf(stderr, "legacy_window_file: cannot copy %s%s: %s\n", source.c_str(), name,
                         ec.message().c_str());
            std::abort();
        }
    }
    done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_fuzz::ensureFixture();
    const std::string shipped = script_fuzz::tempRoot() + "shipped/";
    WyDirectory::createDirectory((shipped + "ui").c_str());
    shipPictures(shipped);
    std::ofstream(shipped + "ui/1.ui", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    WyPath::getInstance()->setRoots(shipped.c_str(), "", script_fuzz::tempRoot().c_str());
    if (WyEngine::WyWindow* window = UIParser::CreateNewWnd(1)) window->removeFromParentAndCleanup(true);
    scene2d::AutoreleasePool::drain();
    return 0;
}
