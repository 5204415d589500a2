// The NPC dialogue: the map layer keeps the tapped NPC's id here, the server answers with a series
// of 2032 messages (the text, one entry per quest link, the order to show), and window 3920 shows
// the NPC's figure, name and text with one button per link; a chosen link goes back as 2032. Made on
// first use and kept until the process ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "WyString.h"
#include "scene2d/Ref.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}  // namespace scene2d

// Message 2032 from the server.
struct MsgTaskDlg {
    uint16_t usReserve1 = 0;
    uint16_t usReserve2 = 0;
    uint32_t uReserve3 = 0;
    uint16_t usReserve4 = 0;
    uint8_t ucData = 0;  // the link id
    uint8_t ucAction = 0;
    WyString strText;
    bool failed = false;

    MsgTaskDlg() = default;
    explicit MsgTaskDlg(WyDataTransStream* stream);
};

struct NpcDlgEntry {
    int kind = 0;  // 1 show marker, 2 data entry, 3 quest link
    int data = 0;
    WyString text;
};

class NPCDialog : public scene2d::Ref {
public:
    enum : int {
        kMsgTaskDlg = 2032,
        kWindowTag = 3920,  // window file 3920 and its tag on the UI node
        kLinkFile = 100,    // file 3920/100: the link button
        kFigureNode = 2,    // nodes of the window
        kNameLabel = 3,
        kTextBox = 4,
        kFirstLinkTag = 5,  // link i (from 1) is tagged i + 4
        kActionText = 1,
        kActionLink = 2,
        kActionData = 3,
        kActionClose = 6,
        kActionShow = 100,
        kActionChosen = 101,  // the action byte of a chosen link
        kKindShow = 1,
        kKindData = 2,
        kKindLink = 3,
        kRightAlignedFirst = 20226,  // these three NPCs stand at the figure node's right edge
        kRightAlignedCount = 3,
        kLinkFontSize = 15,
    };

    static NPCDialog* _singleton;
    static NPCDialog* getSingleton();
    static void purgeSingleton();

    // Keeps the NPC id and the title ("name:id").
    void addNpcDlgTitle(const char* title, int npcId);
    int getCurNpcId() const { return m_nCurNpcId; }
    const std::string& getCurTitle() const { return m_title; }

    // The 2032 handler.
    void processNpcDialog(WyDataTransStream* stream);
    // Shows window 3920 for the current NPC with the collected entries.
    void createNpcDlg();
    void closeNpcDlg();
    void onTaskLinkClicked(scene2d::Node* button);
    // The window's close callback.
    void onCloseNpcDlgClick(scene2d::Node* node);
    // Frees every entry; the text becomes " ".
    void removeData();
    void addNpcDlgText(const char* text);
    void addNpcDlgData(int kind, int data, const char* text);
    // The data of the (n + 1)-th quest link, 0 when there is none.
    int getNpcDlgIdTask(int n) const;

    const std::vector<NpcDlgEntry>& getEntries() const { return m_entries; }
    const WyString& getText() const { return m_text; }

private:
    NPCDialog();
    ~NPCDialog() override;

    std::vector<NpcDlgEntry> m_entries;
    WyString m_text;
    int m_nCurNpcId = 0;
    std::string m_title;
};
