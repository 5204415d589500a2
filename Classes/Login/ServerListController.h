// The server list window (tag and window file 3500): two servers a row (rows from file 3500/102),
// each with its name and a status text coloured by status; touching one offers its lines, and the
// chosen line sends 1090 and becomes the current login's server and line.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Login/LoginRecords.h"
#include "World/StringList.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class ServerListController : public WyEngine::WyWindowController, public StringListDelegate {
public:
    enum : int {
        kWindowTag = 3500,
        kRowFile = 102,  // file 3500/102: one row of two cells
        kListBox = 1,    // node "1" of the window
        kLeftCell = 1,   // nodes of a row
        kRightCell = 2,
        kLeftName = 3,  // name and status holders inside the cells
        kLeftStatus = 4,
        kRightName = 5,
        kRightStatus = 6,
    };

    ServerListController() = default;
    ~ServerListController() override;

    using WyWindowController::init;
    // Builds the window for the list; false when the window file or its list box is missing.
    bool init(const __SERVER_LIST_INFO__& list);

    void onPushEnded() override {}
    void onStringListSelected(StringList* list, int index, const char* text) override;
    void onServerSelectClick(scene2d::Node* cell);

    // The text and colour of a status; both stay as they were for a status outside 0-3.
    static void getServerStatueStrAndColor(uint8_t status, WyString& text, scene2d::Color4B& colour);

    const WyString& getSelectedKey() const { return m_selectedKey; }
    int getServerCount() const { return m_count; }

private:
    WyString m_selectedKey;
    uint8_t m_count = 0;
    std::vector<__SERVER_INFO__> m_servers;
    scene2d::RefPtr<StringList> m_lines;  // the line pop-up, told when this window goes
};
