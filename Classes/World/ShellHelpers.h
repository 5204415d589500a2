// Free helpers every window and system uses: device type and the strings derived from it, the
// design scale and the design-unit converters, font and map cell sizes, small text and value
// helpers, the 10 ms clock, the two client ids, the account-server address and the trace-log writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "WyString.h"
#include "scene2d/Types.h"

namespace scene2d {
class Node;
}

// Device type 0..6 from a window's short side s and long side l in pixels (the table's rows in order).
int deviceTypeForSides(float s, float l);
// The running window's device type, computed once.
int currentDeviceType();
// "ANDROID960x640" and kin; "IPHONE4.x" whenever the content scale factor is not 1.
const char* getAppName();
// 2 on device type 6, 3 on the others.
int getAppType();
bool isAndroid();

// The design scale (window width / 320, window height / 480) in engine points; (1, 1) until
// getUIScale first computes it.
extern scene2d::Point uiScale;
const scene2d::Point& getUIScale();
// Forgets the cached device type and design scale (the window changed; tests).
void resetShellHelperCaches();

// Font size n: unchanged on device type 6, else the integer part of n x uiScale.x x content scale.
int gFontSizeMake(int n);
// A map cell in engine points: 60, or 30 on device type 6 or when the content scale is not 1.
float getMapCellSize();

// Design units to engine points (set...) and back (get...); x by uiScale.x, y by uiScale.y.
scene2d::Point setPoint(float x, float y);
scene2d::Point setPoint(const scene2d::Point& p);
scene2d::Point getPoint(float x, float y);
scene2d::Point getPoint(const scene2d::Point& p);
scene2d::Rect setRealRect(float x, float y, float w, float h);
scene2d::Rect setRealRect(const scene2d::Rect& r);
scene2d::Rect getRealRect(float x, float y, float w, float h);
scene2d::Rect getRealRect(const scene2d::Rect& r);
// A square item's rectangle: x and width by x, y by y, height by x. Note the directions are the
// reverse of setRealRect/getRealRect: setRealRectForItem divides and getRealRectForItem multiplies.
scene2d::Rect setRealRectForItem(float x, float y, float w, float h);
scene2d::Rect setRealRectForItem(const scene2d::Rect& r);
scene2d::Rect getRealRectForItem(float x, float y, float w, float h);
scene2d::Rect getRealRectForItem(const scene2d::Rect& r);
// A node's position and content size in design units; a null node does nothing or gives (0, 0).
void setNodePostion(scene2d::Node* node, float x, float y);
void setNodePostion(scene2d::Node* node, const scene2d::Point& p);
scene2d::Point getNodePostion(scene2d::Node* node);
void setNodeContentSize(scene2d::Node* node, float w, float h);
void setNodeContentSize(scene2d::Node* node, const scene2d::Size& s);
scene2d::Size getNodeContentSize(scene2d::Node* node);
// Cell `index` of an image strip whose code ends in WWHH, in engine points.
scene2d::Rect ImagePointer(int code, int index);

// Icons and images.
WyString getImgIconPagth(int id, bool isItem);
// The resource path of the icon sheet (empty when missing) and the icon's cell in it.
WyString getImagePathByIcon(int icon, bool second, scene2d::Rect& rect, int size);
scene2d::Rect getSkillTypeImage(int code, int& sheet);
scene2d::Rect getItemTypeImage(int code, int& sheet);
int getChatIconIndex(int code);

// Texts and values.
const char* getRaceStr(int i);
const char* getClanStr(int i);
// The first n characters (UTF-8); empty for a null text or n <= 0.
WyString cutDownText(int n, const char* text);
// Appends the parts between separators: one leading separator is skipped, an empty part between
// two separators is kept, a non-empty rest is appended; nothing for a null or empty text or separator.
void splitString(const char* text, const char* separator, std::vector<std::string>& out);
// Index of the first occurrence, -1 when absent or either text is null or empty.
int strIndexOf(const char* text, const char* part);
int getPositionNum(int value, int n);
int convertInt(int v);
void backLogin();

// The clock in units of 10 ms (low 32 bits).
uint32_t currentTimeInMS();
// The distribution channel id: the first integer of "fenbaoid.o", 0 when missing or empty.
int getFenBaoID();
// The persistent client id kept in "User_BaoId" in the writable directory.
int getBaoUserID();

// Where the account-server address of the last update reply comes from (host and port joined by
// "_"); the update processor installs its getRealIP here. Without one the address is empty.
using UpdateRealIPSource = WyString (*)();
void setUpdateRealIPSource(UpdateRealIPSource source);
WyString getAccountServerIp();
int getAccountServerPort();

// Formats a line into a 1024-byte buffer (longer lines are cut) and hands it to the trace log.
// Outside text goes in as wyLog("%s", text).
void wyLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
