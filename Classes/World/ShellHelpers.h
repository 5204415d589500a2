// Free helpers every window and system uses: the strings derived from the device type, font and
// map cell sizes, small text and value helpers, the 10 ms clock, the two client ids and the
// account-server address. The device type, the design scale, the design-unit converters and the
// trace-log writer wyLog live in the toolkit and are declared here through its headers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "WyString.h"
#include "scene2d/Ref.h"
#include "scene2d/Types.h"

// "ANDROID960x640" and kin; "IPHONE4.x" whenever the content scale factor is not 1.
const char* getAppName();
// 2 on device type 6, 3 on the others.
int getAppType();
bool isAndroid();

// Forgets the cached device type and design scale (the window changed; tests).
void resetShellHelperCaches();

// A map cell in engine points: 60, or 30 on device type 6 or when the content scale is not 1.
float getMapCellSize();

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

namespace WyEngine {
class CountDownNode;
}  // namespace WyEngine
// A countdown of the font size (by the font rule) and display mode, started with the seconds.
WyEngine::CountDownNode* buildCountDownNode(float fontSize, int mode, unsigned seconds);

// The clock in units of 10 ms (low 32 bits).
uint32_t currentTimeInMS();
// The distribution channel id: the first integer of "fenbaoid.o", 0 when missing or empty.
int getFenBaoID();
// The persistent client id kept in "User_BaoId" in the writable directory.
int getBaoUserID();

// The account server: the address of the last update reply (host and port joined by "_"), else the
// update table's OrvaneAddr and OrvanePort.
WyString getAccountServerIp();
int getAccountServerPort();

namespace WyEngine {
class WyImage;
class WyListBox;
class WyMessageBox;
class WyPageScrollBox;
class WyScrollBox;
class WyNode;
class WyScrollTip;
class WyTable;
class WyTableBox;
class WyText;
class WyTextBox;
class WyNavigationController;
class WyWindowController;
}  // namespace WyEngine
class StringList;
class ConfirmationWindow;
class StringListDelegate;
class TipWindow;

// Message boxes on the running scene's UI node (null without one): closing after 3 s, after the
// given delay, and the frameless battle message placed by device type.
WyEngine::WyMessageBox* showMessage(const char* text);
WyEngine::WyMessageBox* showMessageAutoCloseAfterDelay(const char* text, float seconds);
WyEngine::WyMessageBox* showBattleMessage(const char* text, float seconds);
enum : int {
    kBattleMessageWidth = 100,  // design units
    kBattleMessageHeight = 60,
};
// Where the battle message stands on a device type, in design units.
scene2d::Point battleMessagePosition(int deviceType);

// The one tip on the UI node (tag 512, above everything): an earlier one goes first. The message,
// the first `count` button titles, the return selector; a touch outside closes it. Null without a
// running scene or when the tip cannot be made.
enum : int {
    kTipTag = 512,
};
TipWindow* showTip(const char* text, const std::vector<WyString>& buttons, int count, scene2d::Ref* target,
                   scene2d::NodeFn selector);
// A pop-up string list on the UI node, in `columns` columns titled `text`, reporting to the delegate;
// nothing (null) for an empty list or fewer than one column.
StringList* createStringList(const std::vector<WyString>& items, int columns, const char* text,
                             StringListDelegate* delegate);
// The same with the entries of `items` split at "-", handing `data` and `string` back to its script
// handler; null for fewer than one column or without a running scene.
StringList* createStringList(const char* items, int columns, const char* text, int data, const char* string);
// The world map (tag 1003) on the running scene's UI node; nothing when it cannot be built (no
// scene, no 1618 list, a missing picture).
void openWorldMap();
// Fills the open NPC directory (4888) from the route follower, made on first use.
void findRoadAndWorldMap();
// The confirmation dialog with the text and the value as its four-byte content, on the running
// scene; null when the dialog cannot be made.
ConfirmationWindow* showTwiceCountersign(const char* text, int value = 0);

// The running scene's window stack (null or nothing without one).
WyEngine::WyNavigationController* getCurentSceneNavigationController();
WyEngine::WyWindowController* getCurentSceneTopWindowController();
WyEngine::WyWindowController* getCurentSceneWindowController(int tag);
// The stack has no unanimated push: it pushes right to left.
void pushWindowControllerToCurentScene(WyEngine::WyWindowController* controller);
void removeCurentSceneWindowController(WyEngine::WyWindowController* controller);
void removeCurentSceneWindowController(int tag);

// The icon's cell of its sheet with the count on it (when not 0); the whole
// "img/advancedTreasureChests.png" when the sheet is missing. Autoreleased; null when neither loads.
WyEngine::WyImage* getIconImage(int icon, bool second, int count, int size);
constexpr const char* kMissingIconImage = "img/advancedTreasureChests.png";

// Initialise a box with a viewport given in design units (x by uiScale.x, y by uiScale.y), the sizes
// truncated to unsigned (a negative one is 0); a null box does nothing. The list one returns the box.
void setWyrollBoxWithWidthHeight(WyEngine::WyScrollBox* box, int w, int h);
WyEngine::WyListBox* WyListBoxInitWithWidthHeight(WyEngine::WyListBox* box, int w, int h);
// The same for a text box, with its font name and size.
void setWyTextWithWidthHeightFont(WyEngine::WyTextBox* box, int w, int h, const char* fontName, float size);
// A page size, a row height and a column width in design units (the table's truncated to unsigned,
// a negative one is 0); a null box or table does nothing.
void setRealPagtSize(WyEngine::WyPageScrollBox* box, int w, int h);
void setNodeHeightForRow(WyEngine::WyTable* table, int h, int row);
void setNodeWidthForColumn(WyEngine::WyTable* table, int w, int column);
// A new text box and rich-text control sized in design units; autoreleased.
WyEngine::WyTextBox* getBoxWithWidthHeight(int w, int h);
WyEngine::WyText* getTextWithWidthFont(int w, const char* font, float size);

// Makes the game's markup parser (TextParser, made on first use) the toolkit's shared parser, which
// message boxes and the guide panel take. Done at launch.
void installSharedTextParser();

// The single temporary strip (tag kTempMessageTag on the running scene's UI node): a non-empty text
// replaces its text or makes it, shown only on the game scene; an empty or null text removes it.
// The strip, or null once removed or without a UI node.
WyEngine::WyTextBox* showTempMessage(const char* text);
enum : int {
    kTempMessageTag = 1999,
    kTempMessageWidth = 100,  // design units
    kTempMessageHeight = 40,
    kScrollTipHeight = 20,  // design units
    kScrollTipZOrder = 4096,
};
// A one-line markup tip sliding left over `seconds` per pass, `repeats` passes, from `point` (engine
// points) on the running scene's UI node. Null without a UI node or when the text gives no label.
WyEngine::WyScrollTip* showScrollTip(const char* text, float seconds, int repeats, const scene2d::Point& point);
// Paged tables, cells counted across pages (rows x columns of the first table, tag 0, per page):
// the node at the tag path inside cell `index`, or null.
WyEngine::WyNode* getTableBoxCellNode(WyEngine::WyTableBox* box, int index, const char* id);
// Adds pages laid out like the first table until the box has `pages`; never removes one. With a
// cell file "A-B" every new cell holds file B of window A, centred and tagged B; any other fills none.
void resetTableBoxPageCount(WyEngine::WyTableBox* box, int pages, const char* cellFile);

// Sends 1010 {u32 0, u32 id, u16 x, u16 y, u16 direction, u32 data, u16 action} to the game server.
void sendActionPacket(int action, uint32_t id, uint16_t x, uint16_t y, uint16_t direction, uint32_t data);
// A non-null url goes to the payment facade.
void openUrl(const char* url);
// The shortcut gate of scripts and link buttons.
void fastGateFunction(int gate);
// The full path of a resource image ("img/shadow.png"), empty when it is missing.
WyString resourceImagePath(const char* name);
// A new autoreleased image of a resource image; null when it is missing or cannot be read.
WyEngine::WyImage* resourceImage(const char* name);
// The int32 a node holds as its script content; false when it holds fewer than four bytes.
bool getScriptContentInt(const WyEngine::WyNode* node, int32_t& value);
