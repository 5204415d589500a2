// Window-definition files: any bytes read into element records, or refused whole.
#include <cstdint>

#include "ScriptSupport/UIEditorParser.h"
#include "WyInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyInputStream* in = new WyInputStream(data, static_cast<int>(size));
    std::unique_ptr<UIWindowFile> file = UIWindowFile::read(*in);
    in->release();
    if (file && file->elements.size() > 255) __builtin_trap();
    return 0;
}
