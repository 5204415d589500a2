// Item text nodes: a short text of lines ("_") mixing coloured text ("*d") and item icons
// ("#(type)"), laid out as one row of labels and icons per line, the lines stacked top-down.
#pragma once
#include <string>
#include <vector>

#include "Game/src/WyNode.h"
#include "WyString.h"

struct ItemData {
    enum Kind : int { kIcon = 0, kColour = 1, kText = 2 };
    int kind = kText;
    int start = 0;
    int length = 0;
    int value = 0;  // the item type of an icon, the colour index of a colour
    WyString text;
};

class ParsedNode : public WyEngine::WyNode {
public:
    enum : int {
        kColourCount = 11,
        kLineZOrder = 1024,
        kPieceZOrder = 100,
        kFontSize = 12,
    };
    // Null for a null text.
    static ParsedNode* getParsedNode(const char* text, int value);

    bool init() override;
    void parser(const char* text, int value);
    // Null for a null or empty line, or when a label cannot be made.
    WyEngine::WyNode* getLineNode(const char* line);
    static void getLineTextParser(const char* line, std::vector<ItemData>& out);
    void adjustUI();
    int getValue() const { return m_nValue; }

private:
    int m_nValue = 0;
};

// The item text node of a text (see ParsedNode); null for a null text.
ParsedNode* getItemTextNode(const char* text, int value = 0);
