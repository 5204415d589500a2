// Window-definition files: any bytes read into element records, or refused whole, and the records
// built into widgets headless (no window's sub-files exist, so every sub-file gives null).
#include <cstdint>

#include "ScriptSupport/UICreater.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyInputStream.h"
#include "scene2d/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyInputStream* in = new WyInputStream(data, static_cast<int>(size));
    std::unique_ptr<UIWindowFile> file = UIWindowFile::read(*in);
    in->release();
    if (file && file->elements.size() > 255) __builtin_trap();
    {
        UICreater creater;
        creater.createUI(std::move(file), 0);
    }
    scene2d::AutoreleasePool::drain();
    return 0;
}
