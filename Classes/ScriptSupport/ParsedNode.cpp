/*
 * Turns a marked-up string into a node tree of coloured text and item icons. The string is split
 * into lines at '_'; getLineTextParser cuts a line into text, colour and icon items, getLineNode
 * builds labels and images from them from left to right, and adjustUI sizes the whole node and
 * stacks the lines from the top. Colour markers are "*d" and icons are "#(number)".
 */
#include "ScriptSupport/ParsedNode.h"

#include <algorithm>

#include "Game/src/DesignScale.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/ScriptDataParser.h"

using namespace WyEngine;

namespace {

// Packed as 0xRRGGBB and indexed by the marker's digit, so "*2" picks 0xFC404D.
const uint32_t kColours[ParsedNode::kColourCount] = {0xFFFFFF, 0x676767, 0xFC404D, 0x91DD0C, 0x55F2FC, 0xFF7800,
                                                     0xFDFF6C, 0xF968E3, 0x020181, 0xFFE9B4, 0xC0C0C0};

void appendText(const std::string& line, size_t start, size_t length, std::vector<ItemData>& out) {
    ItemData d;
    d.kind = ItemData::kText;
    d.start = static_cast<int>(start);
    d.length = static_cast<int>(length);
    d.text = WyString(line.data() + start, static_cast<int>(length));
    out.push_back(d);
}

// A text piece cut at its colour markers "*d".
void cutColours(const std::string& line, size_t start, size_t end, std::vector<ItemData>& out) {
    // "ab*3cd" gives text "ab", colour 3, text "cd". The star and the character after it are both
    // consumed, and a non-digit there counts as colour 0.
    size_t from = start;
    while (from < end) {
        size_t star = line.find('*', from);
        if (star == std::string::npos || star >= end) break;
        if (star > from) appendText(line, from, star - from, out);
        ItemData c;
        c.kind = ItemData::kColour;
        c.start = static_cast<int>(star);
        // A marker at the end of the line has no digit: nothing past the line is read.
        if (star + 1 < end) {
            c.length = 2;
            const char digit = line[star + 1];
            c.value = (digit >= '0' && digit <= '9') ? digit - '0' : 0;
            from = star + 2;
        } else {
            c.length = 1;
            from = end;
        }
        out.push_back(c);
    }
    if (from < end) appendText(line, from, end - from, out);
}

}  // namespace

ParsedNode* getItemTextNode(const char* text, int value) { return ParsedNode::getParsedNode(text, value); }

ParsedNode* ParsedNode::getParsedNode(const char* text, int value) {
    if (!text) return nullptr;
    ParsedNode* node = new ParsedNode();
    node->init();
    // The autorelease pool holds the creation reference, so a caller keeps the node by adding it
    // to a parent or retaining it.
    node->autorelease();
    node->parser(text, value);
    return node;
}

bool ParsedNode::init() {
    WyNode::init();
    return true;
}

void ParsedNode::parser(const char* text, int value) {
    m_nValue = value;
    const auto lines = ScriptDataParser::splitPieces(text ? text : "", '_');
    // The line's index becomes its tag, by which adjustUI finds it again; an empty line adds no
    // child.
    for (size_t i = 0; i < lines.size(); ++i)
        if (WyNode* line = getLineNode(lines[i].c_str())) addChild(line, kLineZOrder, static_cast<int>(i));
    adjustUI();
}

void ParsedNode::getLineTextParser(const char* lineText, std::vector<ItemData>& out) {
    const std::string line = lineText ? lineText : "";
    size_t from = 0;
    for (;;) {
        const size_t open = line.find("#(", from);
        if (open == std::string::npos) break;
        const size_t close = line.find(')', open + 2);
        if (close == std::string::npos) {
            // The rest of the line is not taken.
            cutColours(line, from, open, out);
            return;
        }
        // In "a#(12)b" the icon starts at 1, has length 5 and value 12, and scanning resumes at 6,
        // the "b".
        cutColours(line, from, open, out);
        ItemData icon;
        icon.kind = ItemData::kIcon;
        icon.start = static_cast<int>(open);
        icon.length = static_cast<int>(close + 1 - open);
        icon.value = ScriptDataParser::parseNumber(line.substr(open + 2, close - open - 2));
        out.push_back(icon);
        from = close + 1;
    }
    cutColours(line, from, line.size(), out);
}

WyNode* ParsedNode::getLineNode(const char* line) {
    if (!line || !*line) return nullptr;
    std::vector<ItemData> items;
    getLineTextParser(line, items);
    WyDragNode* node = WyDragNode::node();
    if (!node) return nullptr;
    float width = 0, height = 0;
    // Starts afresh for each line: a marker colours the text after it, across icons, up to the
    // line's end.
    uint32_t colour = kColours[0];
    for (const ItemData& d : items) {
        if (d.kind == ItemData::kColour) {
            if (d.value >= 0 && d.value < kColourCount) colour = kColours[d.value];
            continue;
        }
        WyNode* piece = nullptr;
        if (d.kind == ItemData::kIcon) {
            const WyString path = ItemCtrl::getItemImagePath(d.value);
            // An icon without a path or image is skipped and takes up no width, while a label that
            // can't be made drops the whole line.
            if (path.isEmpty()) continue;
            piece = WyImage::imageWithFile(path.getData());
            if (!piece) continue;
            piece->setPosition(setPoint(width, 0));
        } else {
            WyLabel* label = WyLabel::labelWithStringFont(d.text.getData(), "Arial", float(gFontSizeMake(kFontSize)));
            if (!label) return nullptr;
            // 0xFC404D unpacks to red 252, green 64, blue 77, at full opacity.
            label->setColor(scene2d::Color4B((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255));
            setNodePostion(label, width, 0);
            piece = label;
        }
        const scene2d::Size size = getNodeContentSize(piece);
        width += size.width;
        height = std::max(height, size.height);
        // The pad goes into the node's size but not into width, so it doesn't build up: a 30 by 20
        // text sets 32 by 22, and a 24 by 24 icon after it sets 54 by 24.
        const float pad = d.kind == ItemData::kText ? 2.0f : 0.0f;
        setNodeContentSize(node, width + pad, height + pad);
        node->addChild(piece, kPieceZOrder);
    }
    return node;
}

void ParsedNode::adjustUI() {
    scene2d::NodeArray* children = getChildren();
    const int count = children ? static_cast<int>(children->count()) : 0;
    float widest = 0, total = 0;
    for (int t = 0; t < count; ++t) {
        WyNode* line = getChildByTag(t);
        if (!line) continue;
        const scene2d::Size size = getNodeContentSize(line);
        widest = std::max(widest, size.width);
        total += size.height;
    }
    // The total height must be known before placing, as the first line hangs from it.
    setNodeContentSize(this, widest, total);
    float y = total;
    for (int t = 0; t < count; ++t) {
        WyNode* line = getChildByTag(t);
        if (!line) continue;
        // Anchored by the top-left corner, so y is the line's top edge: heights 20 and 30 put the
        // tops at 50 and 30.
        line->setAnchorPoint(scene2d::Point(0, 1));
        setNodePostion(line, 0, y);
        y -= getNodeContentSize(line).height;
    }
}
