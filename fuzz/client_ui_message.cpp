// Message 1608 from the game socket: any payload against the fixture window.
#include <cstdint>

#include "ScriptFuzzFixture.h"
#include "ScriptSupport/ScriptRequest.h"
#include "WyMessageCenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_fuzz::ensureFixture();
    ScriptRequest::getSingleton();
    WyMessageCenter::getInstance()->receive(_MSG_CLIENTUI, data, static_cast<uint32_t>(size),
                                            WyMessageSource::socket());
    scene2d::AutoreleasePool::drain();
    return 0;
}
