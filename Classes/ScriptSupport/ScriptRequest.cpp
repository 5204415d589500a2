#include "ScriptSupport/ScriptRequest.h"

#include "World/PurgeSingleton.h"

ScriptRequest* ScriptRequest::_singleton = nullptr;

ScriptRequest* ScriptRequest::getSingleton() {
    if (!_singleton) _singleton = new ScriptRequest();
    return _singleton;
}

void ScriptRequest::purgeSingleton() { purgeRefSingleton(_singleton); }

ScriptRequest::ScriptRequest() = default;

ScriptRequest::~ScriptRequest() {
    if (_singleton == this) _singleton = nullptr;
}
