// The rich-text markup of the game: colours, line breaks, emoticons, icon links, player-name buttons
// and text links. A markup text becomes a list of items that a rich-text control then shows; a clicked
// link sends its server message, asks for an item's details or opens chat's menu for a player.
#pragma once
#include <string>
#include <vector>

#include "Game/src/WyTextParserDelegate.h"
#include "Game/src/stringObj.h"
#include "WyString.h"
#include "scene2d/Types.h"

namespace WyEngine {
class WyButton;
class WyText;
class WyTextBox;
}  // namespace WyEngine

// One thing a markup text adds to a rich-text control, in order.
struct MarkupItem {
    enum Kind : int {
        kRun,        // text in a colour
        kImage,      // an image cell
        kImageLink,  // an image cell that is a link button
        kTextLink,   // an underlined text that is a link button
    };
    Kind kind = kRun;
    std::string text;            // the run's text, the link's label, or the image file
    int colour = 0;              // colour index of a run or text link
    scene2d::Rect rect;          // the image cell, in points
    WyEngine::stringObj record;  // what a link carries
    std::vector<int> numbers;    // the bracketed numbers an icon or text link was read from
};

class TextParser : public WyEngine::WyTextParserDelegate {
public:
    enum : int {
        kColourCount = 11,
        kNameButtonCode = -99,  // sub-code of a player-name button
        kItemIconKind = 1,      // kind of an item-icon link
        kNameTextBytes = 126,   // most bytes of a name kept in a name button's record
        kIconStrip = 5662020,   // the icon strip's image code (20 x 20 cells)
    };

    static TextParser* _singleton;
    static TextParser* getSingleton();
    // Forgets the instance without destroying it (scripts may hold it).
    static void purgeSingleton();

    // The markup's items appended to the control; nothing for a null text.
    void Parser(WyEngine::WyText* control, const char* text);
    // As Parser, except that a text holding "_" goes in line by line, each line begun with a break.
    void setText(WyEngine::WyText* control, const char* text);
    // A line break, then the markup.
    void addLine(WyEngine::WyText* control, const char* text);
    // The box's control cleared, then addContent.
    void setText(WyEngine::WyTextBox* box, const char* text) override;
    void addText(WyEngine::WyTextBox* box, const char* text) override;
    void addLine(WyEngine::WyTextBox* box, const char* text) override;
    // The markup as it is, or line by line through addLine when it holds "_".
    void addContent(WyEngine::WyTextBox* box, const char* text);
    // Appends items to a control as they are.
    static void addItems(WyEngine::WyText* control, const std::vector<MarkupItem>& items);

    // The items of one markup text; none for a null text. The colour starts white for every call.
    static std::vector<MarkupItem> parseItems(const char* text);
    // The drawing colour of a colour index (white outside the table).
    static scene2d::Color4B colourOf(int index);

    // The action of a clicked link button: its script content is the link record.
    void onScriptButtonClicked(WyEngine::WyButton* button) override;
    // What a click on a link with this record does.
    static void performLink(const WyEngine::stringObj& record);

    // For scripts: the text up to and including the character after the first "*", and the rest.
    static WyString beforeSpecificSymbol(const char* text);
    static WyString afterSpecificSymbol(const char* text);

    // Text written by another player as markup that keeps colours, emoticons and the links the client
    // builds itself (item, pet, skill, title and quest details, route finding); every other link, and
    // any icon that is not an emoticon, leaves only its label as plain text.
    static std::string filterPlayerText(const char* text);
    // A link the client builds itself, which player text may carry.
    static bool isAllowedLink(const MarkupItem& item);
};

// A name with every markup character ("*", "#", "|", "+", "@", "_") removed, to be put into markup.
std::string stripMarkup(const char* name);
