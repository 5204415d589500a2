// Node scripts: any text run against the fixture window, and as a button's script raising an event.
#include <cstdint>
#include <string>

#include "ScriptFuzzFixture.h"
#include "ScriptSupport/ScriptDataParser.h"
#include "ScriptSupport/ScriptRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_fuzz::ensureFixture();
    const std::string script(reinterpret_cast<const char*>(data), size);
    ScriptRequest::getSingleton()->beginEvent();
    ScriptDataParser::getSingleton()->parseScript(script);
    script_fuzz::ensureFixture();
    if (WyEngine::WyNode* button = UIEditorParser::getSingleton()->getNodeByID("2100-6")) {
        button->setScriptContent(script.data(), static_cast<unsigned>(script.size()));
        ScriptEventListener::getSingleton()->onButtonClicked(button);
    }
    scene2d::AutoreleasePool::drain();
    return 0;
}
