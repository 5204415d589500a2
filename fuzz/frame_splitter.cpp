// Feeds arbitrary bytes to the frame splitter in uneven pieces; every frame it yields must re-encode
// to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "WyFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyFrameSplitter splitter;
    WyFrame frame;
    size_t fed = 0, used = 0, step = 1;
    while (fed < size) {
        size_t n = size - fed < step ? size - fed : step;
        splitter.feed(data + fed, n);
        fed += n;
        step = step * 3 + 1;
        while (splitter.next(frame)) {
            auto bytes = wyEncodeFrame(frame.id, frame.payload.data(), static_cast<uint32_t>(frame.payload.size()));
            if (bytes.size() > size - used || std::memcmp(bytes.data(), data + used, bytes.size()) != 0) std::abort();
            used += bytes.size();
        }
    }
    return 0;
}
