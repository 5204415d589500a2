#include "World/ShellHelpers.h"

#include <cstring>
#include <map>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/OFileReader.h"
#include "WyFile.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"
#include "scene2d/Director.h"

namespace {

UpdateRealIPSource s_realIPSource = nullptr;

float contentScale() { return scene2d::Director::getInstance()->getContentScaleFactor(); }

WyString updateRealIP() { return s_realIPSource ? s_realIPSource() : WyString(); }

}  // namespace

const char* getAppName() {
    if (contentScale() != 1.0f) return "IPHONE4.x";
    return deviceTypeName(currentDeviceType());
}

int getAppType() { return (currentDeviceType() != 6) | 2; }

bool isAndroid() { return true; }

void resetShellHelperCaches() { resetDesignScaleCaches(); }

float getMapCellSize() { return currentDeviceType() == 6 || contentScale() != 1.0f ? 30.0f : 60.0f; }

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
