/*
 * Stands in for a Java method bridge: callers look up a static method by class path, name and
 * signature, get a handle, call through it and then release it. Methods are plain functions in a
 * table that can be redefined at run time. Lookups, calls and releases, refused ones included, are
 * added to a call list and passed to an optional listener. The same singleton also forwards
 * process exit and background or foreground changes.
 */
#include "host/HostBridge.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "scene2d/Application.h"
#include "scene2d/Director.h"
#include "scene2d/Log.h"

namespace host {

namespace {

const char* const kPackage = "com.orvane.zerithol/";

void defaultExit(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

}  // namespace

HostBridge& HostBridge::instance() {
    // Allocated once and not deleted, so the bridge stays usable while static destructors run at
    // exit.
    static HostBridge* bridge = new HostBridge();
    return *bridge;
}

HostBridge::HostBridge() { defineDefaultMethods(); }

// Restores the default methods and drops the recorded calls and both callbacks. The handle counter
// is left running, so a handle issued after a reset does not repeat an earlier one.
void HostBridge::reset() {
    vm_ = nullptr;
    removeAllMethods();
    defineDefaultMethods();
    calls_.clear();
    listener_ = nullptr;
    exitHandler_ = nullptr;
}

void HostBridge::record(Call call) {
    // Appended before the listener runs, so the listener already finds this call in the list.
    calls_.push_back(call);
    // Copies: the listener may record more calls (the list grows) or replace itself.
    if (auto listener = listener_) listener(call);
}

bool HostBridge::isLive(const MethodInfo& info) const { return info.classID && liveClassRefs_.count(info.classID) > 0; }

// The pointer refers into the method table and dies with its entry, so callers copy the method
// before running it.
const HostBridge::Method* HostBridge::find(const MethodInfo& info) const {
    auto it = methods_.find(Key(info.classPath, info.name, info.signature));
    return it == methods_.end() ? nullptr : &it->second;
}

bool HostBridge::getStaticMethodInfo(MethodInfo& info, const std::string& classPath, const std::string& name,
                                     const std::string& signature) {
    // All three parts must match exactly. The attempt is recorded either way, and on failure info
    // is left as it was.
    bool found = methods_.count(Key(classPath, name, signature)) > 0;
    record({Call::Lookup, classPath, name, signature, found, {}});
    if (!found) {
        scene2d::log("[host] no static method %s.%s %s", classPath.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    info.env = nullptr;
    // An opaque handle, never dereferenced: copies of a released info stay refused.
    info.classID = reinterpret_cast<jclass>(static_cast<uintptr_t>(++lastClassRef_) << 4);
    liveClassRefs_.insert(info.classID);
    info.classPath = classPath;
    info.name = name;
    info.signature = signature;
    return true;
}

void HostBridge::callStaticVoidMethod(MethodInfo& info) {
    const Method* method = isLive(info) ? find(info) : nullptr;
    // Recorded before the method runs, so calls made from inside it come later in the list.
    record({Call::CallVoid, info.classPath, info.name, info.signature, method != nullptr, {}});
    if (!method) {
        scene2d::log("[host] call refused: %s.%s %s", info.classPath.c_str(), info.name.c_str(),
                     info.signature.c_str());
        return;
    }
    Method copy = *method;  // the method may redefine itself
    // An empty function counts as found, but calling it does nothing.
    if (copy) copy();
}

std::string HostBridge::callStaticStringMethod(MethodInfo& info) {
    const Method* method = isLive(info) ? find(info) : nullptr;
    if (!method) {
        record({Call::CallString, info.classPath, info.name, info.signature, false, {}});
        scene2d::log("[host] call refused: %s.%s %s", info.classPath.c_str(), info.name.c_str(),
                     info.signature.c_str());
        return std::string();
    }
    Method copy = *method;
    std::string result = copy ? copy() : std::string();
    // Recorded after the method has run, since the record carries the result; calls nested inside
    // it therefore appear earlier in the list, unlike for void calls.
    record({Call::CallString, info.classPath, info.name, info.signature, true, result});
    return result;
}

void HostBridge::deleteLocalRef(MethodInfo& info) {
    bool live = isLive(info);
    record({Call::DeleteRef, info.classPath, info.name, info.signature, live, {}});
    if (!live) {
        scene2d::log("[host] class reference of %s already released", info.classPath.c_str());
        return;
    }
    // With the handle out of the live set, a second release or a call through a copy of this info
    // is refused and logged.
    liveClassRefs_.erase(info.classID);
    info.classID = nullptr;
}

void HostBridge::defineStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                                    Method method) {
    // Defining the same key again replaces the earlier method.
    methods_[Key(classPath, name, signature)] = std::move(method);
}

void HostBridge::removeStaticMethod(const std::string& classPath, const std::string& name,
                                    const std::string& signature) {
    methods_.erase(Key(classPath, name, signature));
}

void HostBridge::defineDefaultMethods(const std::string& wapText) {
    const std::string update = std::string(kPackage) + "wyUpdateApk";
    defineStaticMethod(update, "delApk", "()V", [] { return std::string(); });
    defineStaticMethod(update, "upDateApk", "()V", [] { return std::string(); });
    // The text is captured by value, so the method keeps returning it after the argument is gone.
    defineStaticMethod(std::string(kPackage) + "wyCmwap", "isCMWAP", "()Ljava/lang/String;",
                       [wapText] { return wapText; });
}

void HostBridge::removeAllMethods() { methods_.clear(); }

void HostBridge::setAllowRetina(bool allowed) { scene2d::Director::getInstance()->setRetinaAllowed(allowed); }

void HostBridge::setExitHandler(std::function<void(int)> handler) { exitHandler_ = std::move(handler); }

void HostBridge::exitProcess(int code) {
    // A copy: the handler may replace itself.
    std::function<void(int)> handler = exitHandler_ ? exitHandler_ : defaultExit;
    // A handler that returns gives control back to the caller, so code after exitProcess can still
    // run when one is set.
    handler(code);
}

void HostBridge::enterBackground() {
    if (scene2d::Application* app = scene2d::Application::getInstance()) app->onEnterBackground();
}

void HostBridge::enterForeground() {
    if (scene2d::Application* app = scene2d::Application::getInstance()) app->onEnterForeground();
}

}  // namespace host
