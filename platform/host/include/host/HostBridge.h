// The host side of the JNI bridge: static "Java" methods the host defines and answers itself,
// looked up by class path, name and signature at each call and recorded in order; the exit hook;
// the retina permission; background and foreground events for the application.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/jni.h"

namespace host {

// What a lookup hands back. The class reference is released by deleteLocalRef; a released info
// is refused by the calls.
struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    std::string classPath;
    std::string name;
    std::string signature;
};

class HostBridge {
public:
    struct Call {
        enum Kind { Lookup, CallVoid, CallString, DeleteRef };
        Kind kind;
        std::string classPath;
        std::string name;
        std::string signature;
        bool found = false;  // the method was defined (for DeleteRef: the info was live)
        std::string result;  // CallString
    };
    using Method = std::function<std::string()>;

    static HostBridge& instance();

    void setJavaVM(JavaVM* vm) { vm_ = vm; }
    JavaVM* getJavaVM() const { return vm_; }

    // False (recorded) when the method is not defined.
    bool getStaticMethodInfo(MethodInfo& info, const std::string& classPath, const std::string& name,
                             const std::string& signature);
    // Both look the method up again: one removed since the lookup is not called (logged).
    void callStaticVoidMethod(MethodInfo& info);
    std::string callStaticStringMethod(MethodInfo& info);
    void deleteLocalRef(MethodInfo& info);

    void defineStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                            Method method);
    void removeStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature);
    // The methods every host has: com.orvane.zerithol/wyUpdateApk delApk and upDateApk (()V) and
    // com.orvane.zerithol/wyCmwap isCMWAP (()Ljava/lang/String;) answering wapText.
    void defineDefaultMethods(const std::string& wapText = "0 none 0");
    void removeAllMethods();

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Told about every recorded lookup and call (the headless host prints them); null removes it.
    void setCallListener(std::function<void(const Call&)> listener) { listener_ = std::move(listener); }

    // Whether the director may switch to the 2x content scale.
    void setAllowRetina(bool allowed);

    // The one way the game ends the process. The default handler flushes the logs and calls
    // std::exit; tests replace it (null restores the default).
    void setExitHandler(std::function<void(int)> handler);
    void exitProcess(int code);

    // The application's background and foreground hooks (nothing without an application).
    void enterBackground();
    void enterForeground();

    // Back to the start-up state: default methods, no record, no listener, default exit handler.
    void reset();

private:
    HostBridge();
    using Key = std::tuple<std::string, std::string, std::string>;
    bool isLive(const MethodInfo& info) const;
    const Method* find(const MethodInfo& info) const;
    void record(Call call);

    JavaVM* vm_ = nullptr;
    std::map<Key, Method> methods_;
    std::vector<Call> calls_;
    std::set<jclass> liveClassRefs_;
    uintptr_t lastClassRef_ = 0;
    std::function<void(const Call&)> listener_;
    std::function<void(int)> exitHandler_;
};

}  // namespace host
