// Item texts: any text turned into an item text node.
#include <cstdint>
#include <string>

#include "ScriptSupport/ParsedNode.h"
#include "scene2d/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    getItemTextNode(text.c_str(), 0);
    scene2d::AutoreleasePool::drain();
    return 0;
}
