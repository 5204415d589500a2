/*
 * Reaches static methods of two Java classes through HostBridge and gives each class reference
 * back after use. The two update calls share callVoid and merely log when the method is absent,
 * while isCMWAP parses a text answer.
 */
#include "World/HostCalls.h"

#include <cstdio>
#include <string>

#include "World/ShellHelpers.h"
#include "host/HostBridge.h"
#include "scene2d/Director.h"
#include "scene2d/Log.h"

namespace {

const char* const kUpdateApkClass = "com.orvane.zerithol/wyUpdateApk";
const char* const kCmwapClass = "com.orvane.zerithol/wyCmwap";

// Calls a static void method; false when the host does not have it.
bool callVoid(const char* name) {
    host::HostBridge& bridge = host::HostBridge::instance();
    host::MethodInfo info;
    // The signature is part of the lookup: "()V" means no arguments and no result.
    if (!bridge.getStaticMethodInfo(info, kUpdateApkClass, name, "()V")) return false;
    bridge.callStaticVoidMethod(info);
    bridge.deleteLocalRef(info);
    return true;
}

}  // namespace

void delApk() {
    if (!callVoid("delApk")) wyLog("jni:delApk function do not exists! ");
}

void upDateApk() {
    if (!callVoid("upDateApk")) wyLog("jni:upDateApk function do not exists! ");
}

// An answer of "1 proxy 80" fills host with "proxy", sets port to 80 and returns true. If the
// method is absent, host and port stay untouched.
bool isCMWAP(char* host, uint16_t& port) {
    host::HostBridge& bridge = host::HostBridge::instance();
    host::MethodInfo info;
    if (!bridge.getStaticMethodInfo(info, kCmwapClass, "isCMWAP", "()Ljava/lang/String;")) {
        wyLog("jni:isCMWAP function do not exists! ");
        return false;
    }
    wyLog("jni:isCMWAP functionexists! ");
    std::string answer = bridge.callStaticStringMethod(info);
    bridge.deleteLocalRef(info);
    scene2d::log("wap return:%s", answer.c_str());
    int flag = 0;
    int proxyPort = 0;
    // The host buffer holds 100 bytes: at most 99 and the NUL.
    if (host) {
        std::sscanf(answer.c_str(), "%d %99s %d", &flag, host, &proxyPort);
    } else {
        // The port is the third field, so the host name is read into a local buffer even when the
        // caller does not want it.
        char ignored[100] = {0};
        std::sscanf(answer.c_str(), "%d %99s %d", &flag, ignored, &proxyPort);
    }
    port = static_cast<uint16_t>(proxyPort);
    return flag != 0;
}

void exitGame() {
    // Comes first, because nothing here runs once the process has exited.
    scene2d::Director::getInstance()->end();
    host::HostBridge::instance().exitProcess(0);
}
