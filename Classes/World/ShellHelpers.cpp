#include "World/ShellHelpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/OFileReader.h"
#include "WyDetectLog.h"
#include "WyFile.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"

namespace {

int s_deviceType = -1;  // not computed yet
bool s_uiScaleReady = false;
UpdateRealIPSource s_realIPSource = nullptr;

struct DeviceRow {
    int type;
    float lMin, lMax;  // l in [lMin, lMax)
    float sMin, sMax;  // s in [sMin, sMax)
    const char* name;
};

constexpr float kNoLimit = 1e30f;

const DeviceRow kDeviceRows[] = {
    {6, 480, 800, 320, 480, "ANDROID480x320"},
    {0, 960, 1136, 640, kNoLimit, "ANDROID960x640"},
    {5, 1136, 1280, 640, 720, "IPHONE5.x"},
    {3, 1280, kNoLimit, 720, 800, "ANDROID1280x720"},
    {4, 1280, kNoLimit, 800, kNoLimit, "ANDROID1280x800"},
    {2, 960, kNoLimit, 540, 640, "ANDROID960x540"},
    {1, 800, 960, 480, kNoLimit, "ANDROID800x480"},
};

const char* appNameOfType(int type) {
    for (const DeviceRow& row : kDeviceRows) {
        if (row.type == type) return row.name;
    }
    return "ANDROID480x320";
}

float contentScale() { return scene2d::Director::getInstance()->getContentScaleFactor(); }

WyString updateRealIP() { return s_realIPSource ? s_realIPSource() : WyString(); }

}  // namespace

scene2d::Point uiScale(1, 1);

int deviceTypeForSides(float s, float l) {
    for (const DeviceRow& row : kDeviceRows) {
        if (l >= row.lMin && l < row.lMax && s >= row.sMin && s < row.sMax) return row.type;
    }
    return 6;
}

int currentDeviceType() {
    if (s_deviceType < 0) {
        scene2d::Director* director = scene2d::Director::getInstance();
        scene2d::Size px = director->getWindowSizeInPixels();
        scene2d::Orientation o = director->getOrientation();
        bool portrait = o == scene2d::Orientation::Portrait || o == scene2d::Orientation::PortraitUpsideDown;
        s_deviceType = portrait ? deviceTypeForSides(px.width, px.height) : deviceTypeForSides(px.height, px.width);
    }
    return s_deviceType;
}

const char* getAppName() {
    if (contentScale() != 1.0f) return "IPHONE4.x";
    return appNameOfType(currentDeviceType());
}

int getAppType() { return (currentDeviceType() != 6) | 2; }

bool isAndroid() { return true; }

const scene2d::Point& getUIScale() {
    if (!s_uiScaleReady) {
        scene2d::Size size = scene2d::Director::getInstance()->getWindowSize();
        uiScale = scene2d::Point(size.width / 320.0f, size.height / 480.0f);
        s_uiScaleReady = true;
    }
    return uiScale;
}

void resetShellHelperCaches() {
    s_deviceType = -1;
    s_uiScaleReady = false;
    uiScale = scene2d::Point(1, 1);
}

int gFontSizeMake(int n) {
    if (currentDeviceType() == 6) return n;
    return static_cast<int>(n * getUIScale().x * contentScale());
}

float getMapCellSize() { return currentDeviceType() == 6 || contentScale() != 1.0f ? 30.0f : 60.0f; }

scene2d::Point setPoint(float x, float y) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Point(x * k.x, y * k.y);
}

scene2d::Point setPoint(const scene2d::Point& p) { return setPoint(p.x, p.y); }

scene2d::Point getPoint(float x, float y) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Point(x / k.x, y / k.y);
}

scene2d::Point getPoint(const scene2d::Point& p) { return getPoint(p.x, p.y); }

scene2d::Rect setRealRect(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x * k.x, y * k.y, w * k.x, h * k.y);
}

scene2d::Rect setRealRect(const scene2d::Rect& r) {
    return setRealRect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

scene2d::Rect getRealRect(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x / k.x, y / k.y, w / k.x, h / k.y);
}

scene2d::Rect getRealRect(const scene2d::Rect& r) {
    return getRealRect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

scene2d::Rect setRealRectForItem(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x / k.x, y / k.y, w / k.x, h / k.x);
}

scene2d::Rect setRealRectForItem(const scene2d::Rect& r) {
    return setRealRectForItem(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

scene2d::Rect getRealRectForItem(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x * k.x, y * k.y, w * k.x, h * k.x);
}

scene2d::Rect getRealRectForItem(const scene2d::Rect& r) {
    return getRealRectForItem(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void setNodePostion(scene2d::Node* node, float x, float y) {
    if (node) node->setPosition(setPoint(x, y));
}

void setNodePostion(scene2d::Node* node, const scene2d::Point& p) { setNodePostion(node, p.x, p.y); }

scene2d::Point getNodePostion(scene2d::Node* node) {
    return node ? getPoint(node->getPosition()) : scene2d::Point(0, 0);
}

void setNodeContentSize(scene2d::Node* node, float w, float h) {
    if (!node) return;
    const scene2d::Point& k = getUIScale();
    node->setContentSize(scene2d::Size(w * k.x, h * k.y));
}

void setNodeContentSize(scene2d::Node* node, const scene2d::Size& s) { setNodeContentSize(node, s.width, s.height); }

scene2d::Size getNodeContentSize(scene2d::Node* node) {
    if (!node) return scene2d::Size(0, 0);
    const scene2d::Point& k = getUIScale();
    const scene2d::Size& s = node->getContentSize();
    return scene2d::Size(s.width / k.x, s.height / k.y);
}

scene2d::Rect ImagePointer(int code, int index) {
    int width = (code % 10000) / 100;
    int height = code % 100;
    return setRealRect(static_cast<float>(index * width), 0, static_cast<float>(width), static_cast<float>(height));
}

WyString getImgIconPagth(int id, bool isItem) {
    WyString path(isItem ? "item/" : "icon/");
    path += id;
    path += ".png";
    return path;
}

WyString getImagePathByIcon(int icon, bool second, scene2d::Rect& rect, int size) {
    int n = size * 101 + ((icon % 10000) / 100) * 10000 + (second ? 8000000 : 5000000);
    rect =
        scene2d::Rect(static_cast<float>(size * (icon % 100)), 0, static_cast<float>(size), static_cast<float>(size));
    WyString name(n);
    name += ".png";
    return WyPath::getInstance()->getResourceFile("icon", name);
}

scene2d::Rect getSkillTypeImage(int code, int& sheet) {
    sheet = (code / 100) * 10000 + 5001616;
    return scene2d::Rect(static_cast<float>(36 * (code % 100)), 0, 36, 36);
}

scene2d::Rect getItemTypeImage(int code, int& sheet) {
    sheet = ((code % 10000) / 100) * 10000 + 5001616;
    return scene2d::Rect(static_cast<float>(36 * (code % 100)), 0, 36, 36);
}

int getChatIconIndex(int code) {
    if (code <= 10) return code & 0xFF;
    if (code < 3100) return 1;
    if (code < 5100) return 0;
    if (code < 7100) return 3;
    return code & 0xFF;
}

const char* getRaceStr(int i) {
    static const char* const kKeys[] = {"renlei", "jingling", "mozu"};
    if (i < 0 || i > 2) return "";
    return LanguageTextParser::getSingleton()->valueOfKey(kKeys[i]);
}

const char* getClanStr(int i) {
    static const char* const kKeys[] = {"soilder", "batter", "fashi", "mushi"};
    if (i < 0 || i > 3) return "";
    return LanguageTextParser::getSingleton()->valueOfKey(kKeys[i]);
}

WyString cutDownText(int n, const char* text) {
    if (!text || n <= 0) return WyString();
    int chars = 0;
    const char* p = text;
    for (; *p; ++p) {
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            if (chars == n) break;
            ++chars;
        }
    }
    return WyString(text, static_cast<int>(p - text));
}

void splitString(const char* text, const char* separator, std::vector<std::string>& out) {
    if (!text || !separator || !*text || !*separator) return;
    std::size_t sepLen = std::strlen(separator);
    const char* p = text;
    if (std::strncmp(p, separator, sepLen) == 0) p += sepLen;
    for (;;) {
        const char* found = std::strstr(p, separator);
        if (!found) {
            if (*p) out.emplace_back(p);
            return;
        }
        out.emplace_back(p, found - p);
        p = found + sepLen;
    }
}

int strIndexOf(const char* text, const char* part) {
    if (!text || !part || !*text || !*part) return -1;
    const char* found = std::strstr(text, part);
    return found ? static_cast<int>(found - text) : -1;
}

int getPositionNum(int value, int n) {
    if (n < 0 || n > 31) return 0;
    return static_cast<int>((static_cast<uint32_t>(value) >> n) & 1u);
}

int convertInt(int v) { return v; }

void backLogin() {}

uint32_t currentTimeInMS() {
    struct timeval tv {};
    scene2d::getTimeOfDay(&tv);
    uint64_t ms = static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    return static_cast<uint32_t>(ms / 10u);
}

int getFenBaoID() {
    WyString path = WyPath::getInstance()->getResourceFile("", "fenbaoid.o");
    if (path.isEmpty()) return 0;
    OFileReader reader(path.getData());
    if (!reader.hasMoreLine()) return 0;
    return reader.readInt();
}

int getBaoUserID() {
    std::string path = std::string(WyPath::getInstance()->getWritableDirectory()) + "User_BaoId";
    if (WyFile::isFileExists(path.c_str())) {
        WyInputStream in(path.c_str());
        // A file too short for an int32 holds no id (not id 0); a new one replaces it.
        if (in.getSize() >= 4) return in.readInt();
    }
    int id = static_cast<int>(currentTimeInMS() % 100000000u);
    WyOutputStream out;
    out.writeInt(id);
    if (!out.saveToFile(path.c_str())) wyLog("User_BaoId could not be stored");
    return id;
}

void setUpdateRealIPSource(UpdateRealIPSource source) { s_realIPSource = source; }

WyString getAccountServerIp() {
    WyString address = updateRealIP();
    if (address.isEmpty()) return WyString(LanguageTextParser::getSingleton()->valueOfKeyForUpdate("OrvaneAddr"));
    int cut = address.find("_");
    return cut < 0 ? address : address.substr(0, cut);
}

int getAccountServerPort() {
    WyString address = updateRealIP();
    if (!address.isEmpty()) {
        std::map<int, WyString> parts = address.split("_");
        if (parts.size() >= 2) return static_cast<int>(parts[1]);
    }
    return static_cast<int>(WyString(LanguageTextParser::getSingleton()->valueOfKeyForUpdate("OrvanePort")));
}

void wyLog(const char* format, ...) {
    char line[1024];
    std::memset(line, 0, sizeof line);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
    }
    WyDetectLog* log = WyDetectLog::getInstance();
    log->pushLog(line);
    log->popLog();
}
