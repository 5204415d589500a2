/*
 * Turns marked-up text into a flat list of runs, pictures and links, and acts on the links when
 * they are clicked. ItemBuilder does the parsing, and addItems puts the result into a text
 * control, handing each link's record over as raw bytes. A click brings those bytes back to
 * onScriptButtonClicked, and performLink opens a window or sends a message according to the
 * record. filterPlayerText uses the same parser and writes the accepted items out again as markup,
 * so a change to the grammar must be made on both the reading and the writing side.
 */
#include "World/TextParser.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Items/ItemCtrl.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

TextParser* TextParser::_singleton = nullptr;

TextParser* TextParser::getSingleton() {
    if (!_singleton) _singleton = new TextParser();
    return _singleton;
}

void TextParser::purgeSingleton() {
    // Forgotten parsers stay alive, and reachable, until the program ends: boxes may still hold one.
    static std::vector<std::unique_ptr<TextParser>> forgotten;
    // Ownership moves into the list, and clearing the pointer makes the next getSingleton build a
    // fresh parser.
    if (_singleton) forgotten.emplace_back(_singleton);
    _singleton = nullptr;
}

namespace {

using WyEngine::stringObj;

// Indexed by the colour number in the markup, as 0xRRGGBB. Entry 0, white, also serves for indexes
// out of range.
constexpr uint32_t kColours[TextParser::kColourCount] = {0xFFFFFF, 0x676767, 0xFC404D, 0x91DD0C, 0x55F2FC, 0xFF7800,
                                                         0xFDFF6C, 0xF968E3, 0x020181, 0xFFE9B4, 0xC0C0C0};
constexpr int kColourLetterIndex = 10;  // written only as "a"

constexpr const char* kIconStripFile = "icon/5662020.png";
constexpr const char* kFirstEmoticons = "icon/5861616.png";   // 10000 to 10011
constexpr const char* kSecondEmoticons = "icon/5871616.png";  // 10012 to 10049
constexpr float kEmoticonSize = 16;

// Route commands are the message number times 1000 plus a code from 0 to 999, so 1145007 is
// message 1145 with code 7.
enum : int {
    kItemDetailMessage = 1032,
    kPetMessage = 1130,
    kPetDetailCode = 99,
    kRouteMessage = 1145,
    kRouteFirst = 1145000,
    kRouteLast = 1145999,
};

// The leading decimal integer, clamped, 0 when there is none.
int toInt(const std::string& s) { return static_cast<int>(WyString(s.c_str(), static_cast<int>(s.size()))); }

std::vector<std::string> split(const std::string& text, const char* separator) {
    std::vector<std::string> out;
    splitString(text.c_str(), separator, out);
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The length of the UTF-8 character that starts at `at` (at most what is left).
size_t characterLength(const char* text, size_t at, size_t size) {
    // Continuation bytes have the form 10xxxxxx, so the character runs until the next byte that
    // does not. The first byte counts whatever it is, so the result is at least 1.
    size_t n = 1;
    while (at + n < size && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// The numbers between the first "(" and the first ")"; none when either is missing or out of order.
std::vector<int> bracketNumbers(const std::string& text) {
    std::vector<int> numbers;
    size_t open = text.find('('), close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return numbers;
    // A part that holds no number becomes 0 and is not dropped: "(12,x,7)" gives 12, 0, 7, which
    // keeps the later numbers in the positions the callers read.
    for (const std::string& n : split(text.substr(open + 1, close - open - 1), ",")) numbers.push_back(toInt(n));
    return numbers;
}

// Copies a name into the record's name text, cut at a character boundary so it stays valid UTF-8.
void setNameText(stringObj& record, const std::string& name) {
    size_t n = name.size();
    // Since n is below name.size() after the cut, name[n] is the first byte left out. While that
    // is a continuation byte the cut is inside a character and moves back. nameText must have room
    // for kNameTextBytes plus the terminator.
    if (n > TextParser::kNameTextBytes) {
        n = TextParser::kNameTextBytes;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(record.nameText, name.data(), n);
    record.nameText[n] = '\0';
}

// Parses one text. The current colour lasts from piece to piece until another code changes it, so
// pieces must be handled in order. The full text is kept because splitting at the stars loses the
// knowledge of which pieces had one.
class ItemBuilder {
public:
    explicit ItemBuilder(const char* text) : m_full(text) {}

    // Moves the items out and leaves the colour as it ended, so a builder serves for one call.
    std::vector<MarkupItem> build() {
        for (const std::string& piece : split(m_full, "*")) addPiece(piece);
        return std::move(m_items);
    }

private:
    void addRun(const std::string& text) {
        if (text.empty()) return;
        MarkupItem item;
        item.kind = MarkupItem::kRun;
        item.text = text;
        item.colour = m_colour;
        m_items.push_back(std::move(item));
    }

    void addImage(MarkupItem::Kind kind, const char* file, const scene2d::Rect& rect, const stringObj& record,
                  const std::vector<int>& numbers) {
        MarkupItem item;
        item.kind = kind;
        item.text = file;
        item.rect = rect;
        item.record = record;
        item.numbers = numbers;
        m_items.push_back(std::move(item));
    }

    void addTextLink(const std::string& label, const stringObj& record, const std::vector<int>& numbers) {
        if (label.empty()) return;
        MarkupItem item;
        item.kind = MarkupItem::kTextLink;
        item.text = label;
        item.colour = m_colour;
        item.record = record;
        item.numbers = numbers;
        m_items.push_back(std::move(item));
    }

    // Tells whether the text stands directly after a star anywhere in the input. In "*1ab" the
    // piece "1ab" does, so its 1 is a colour; in plain "1ab" it does not, and the 1 is shown.
    bool markedInFull(const std::string& tail) const { return contains(m_full, "*" + tail); }

    static int digitColour(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0; }

    // A lone digit only sets the colour for what follows: "*2*hello" gives the run "hello" in
    // colour 2. A piece with "#" goes to the icon grammar, and any other to the bar, name and link
    // grammar.
    void addPiece(const std::string& piece) {
        if (piece.size() == 1 && std::isdigit(static_cast<unsigned char>(piece[0]))) {
            m_colour = piece[0] - '0';
        } else if (contains(piece, "#")) {
            for (const std::string& part : split(piece, "#")) addHashPart(part);
        } else {
            std::vector<std::string> parts = split(piece, "|");
            for (const std::string& part : parts) addBarPart(part, parts.size() > 1);
        }
    }

    // Handles one part between "#" signs. "*3ab#(12)" splits into "3ab", which sets colour 3 and
    // adds the run "ab", and "(12)", which adds icon 12.
    void addHashPart(const std::string& x) {
        if (x.empty()) return;
        if (x.size() == 1) {
            // A single character is a colour code, and one that is not a digit goes back to colour
            // 0. An opening bracket or a space leaves the colour as it was.
            if (x != "(" && x != " ") m_colour = digitColour(x[0]);
            return;
        }
        if (markedInFull(x)) {
            // A bracket directly after a star is dropped. An icon needs the "#" between them, as
            // in "*#(12)", which is also the form filterPlayerText writes.
            if (x[0] == '(') return;
            m_colour = digitColour(x[0]);
            addRun(x.substr(characterLength(x.data(), 0, x.size())));  // a whole character goes
            return;
        }
        size_t close = x.find(')');
        if (contains(x, "(") && close != std::string::npos) {
            // The icon comes first, then the text after the bracket as a run. An empty number list
            // must not reach addIcon, which reads numbers[0] unchecked.
            std::vector<int> numbers = bracketNumbers(x);
            if (!numbers.empty()) addIcon(numbers);
            addRun(x.substr(close + 1));
        } else {
            addRun(close == std::string::npos ? x : x.substr(close + 1));
        }
    }

    // The first number selects the picture and, by its range, how the other numbers fill the link
    // record. The order of the tests matters, as each range that matches returns before the next
    // is tried.
    void addIcon(const std::vector<int>& numbers) {
        const int m = numbers[0];
        const int n = numbers.size() > 1 ? numbers[1] : 0;
        const size_t count = numbers.size();
        const scene2d::Rect cell = ImagePointer(TextParser::kIconStrip, getChatIconIndex(m));
        stringObj record;
        if (m >= 20000 && m <= 29999 && n > 10000) return;
        if (m >= 10000 && m <= 10099) {
            if (n > 10099 || m > 10049) return;
            bool first = m <= 10011;
            // Each emoticon file has its own index from 0. 10015 is past 10011, so it uses the
            // second file at index 3, 48 units from the left.
            int i = first ? m - 10000 : m - 10012;
            scene2d::Rect rect = setRealRect(kEmoticonSize * static_cast<float>(i), 0, kEmoticonSize, kEmoticonSize);
            addImage(MarkupItem::kImage, first ? kFirstEmoticons : kSecondEmoticons, rect, record, numbers);
            return;
        }
        if (m <= 9999) {
            record.kind = TextParser::kItemIconKind;
            if (n > 0) {
                // With exactly two numbers the second is the whole command. With more it packs the
                // message and its sub code: (5,1130099,77) gives command 1130, sub code 99 and
                // first parameter 77, which performLink sends as the pet message.
                if (count == 2) {
                    record.command = n;
                } else {
                    record.command = n / 1000;
                    if (count > 2) record.firstParameter = numbers[2];
                    if (count > 3) record.secondParameter = numbers[3];
                    record.subCode = n % 1000;
                }
                if (count >= 4 && record.command == kItemDetailMessage && n % 1000 == 0 &&
                    record.firstParameter == -1) {
                    record.command = -1;
                    record.secondParameter = -1;
                }
            }
            addImage(MarkupItem::kImageLink, kIconStripFile, cell, record, numbers);
            return;
        }
        // The numbers are unpacked as for item icons, but record.kind keeps its default, so the
        // item icon kind is not set here.
        if (m >= 30001 && m <= 39999) {
            if (n > 0) {
                record.command = n / 1000;
                if (count > 2) record.firstParameter = numbers[2];
                if (count > 3) record.secondParameter = numbers[3];
                record.subCode = n % 1000;
            }
            addImage(MarkupItem::kImageLink, kIconStripFile, cell, record, numbers);
            return;
        }
        if (m >= 50001 && m <= 59999) {
            // The second number is kept whole here, the form in which performLink compares a
            // command with the route range.
            if (n > 0) record.command = n;
            if (count > 2) record.firstParameter = numbers[2];
            addImage(MarkupItem::kImageLink, kIconStripFile, cell, record, numbers);
            return;
        }
        // What remains, such as 10100 to 19999 or 60000 and up, is a link only when the second
        // number exceeds 1000000000, and that number travels whole as the second parameter.
        // Otherwise it is a plain picture.
        if (n > 1000000000) {
            record.secondParameter = n;
            addImage(MarkupItem::kImageLink, kIconStripFile, cell, record, numbers);
            return;
        }
        addImage(MarkupItem::kImage, kIconStripFile, cell, record, numbers);
    }

    // A "+" followed later by the colon text makes a player-name button.
    bool addNameButton(const std::string& y) {
        size_t plus = y.find('+');
        if (plus == std::string::npos) return false;
        const std::string colon = LanguageTextParser::getSingleton()->valueOfKey("colon");
        size_t at = colon.empty() ? std::string::npos : y.find(colon);
        // The first colon has to come after the plus, so "a:b+c" stays ordinary text.
        if (at == std::string::npos || at <= plus) return false;
        const std::string name = y.substr(0, plus);
        const std::string rest = y.substr(plus + 1);
        const std::string tail = rest.compare(0, name.size(), name) == 0 ? rest.substr(name.size()) : std::string();
        const std::string& label = tail.empty() ? rest : name;
        if (!name.empty() && name != LanguageTextParser::getSingleton()->valueOfKey("System")) {
            stringObj record;
            record.subCode = TextParser::kNameButtonCode;
            setNameText(record, name);
            // The mark is looked up by the whole input, not by this piece.
            record.copyMark = ChatProcessor::getSingleton()->getChatCopyMark(m_full.c_str());
            addTextLink(label, record, {});
        }
        addRun(tail);
        return true;
    }

    // Names are tried first. Parts of a piece that was split at bars are then shown as they are,
    // with no colour code or link read from them.
    void addBarPart(const std::string& y, bool several) {
        if (addNameButton(y)) return;
        if (several) {
            addRun(y);
            return;
        }
        std::string z = y;
        // The digit counts as a colour only if it follows a star somewhere in the full text;
        // otherwise it stays visible.
        if (!z.empty() && std::isdigit(static_cast<unsigned char>(z[0])) && markedInFull(z.substr(0, 1))) {
            m_colour = z[0] - '0';
            z.erase(0, 1);
        } else if (!z.empty() && z[0] == 'a') {
            m_colour = kColourLetterIndex;
            z.erase(0, 1);
        }
        size_t close = z.find(')');
        if (contains(z, "@") && contains(z, "(") && close != std::string::npos) {
            std::vector<int> numbers = bracketNumbers(z);
            stringObj record;
            // "@(1145007,33,2,5)Go" fills command 1145007, parameters 33 and 2 and sub code 5,
            // with "Go" as the label. With three numbers the first is split instead into message
            // and sub code. Any other count but one leaves the record at its defaults.
            if (numbers.size() == 4) {
                record.command = numbers[0];
                record.firstParameter = numbers[1];
                record.secondParameter = numbers[2];
                record.subCode = numbers[3];
            } else if (numbers.size() == 3) {
                record.command = numbers[0] / 1000;
                record.subCode = numbers[0] % 1000;
                record.firstParameter = numbers[1];
                record.secondParameter = numbers[2];
            } else if (numbers.size() == 1) {
                record.command = numbers[0];
            }
            addTextLink(z.substr(close + 1), record, numbers);
        } else if (contains(z, "@") && contains(z, "!")) {
            addRun(z.substr(z.find('!') + 1));
        } else {
            addRun(z);
        }
    }

    const std::string m_full;
    int m_colour = 0;
    std::vector<MarkupItem> m_items;
};

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

}  // namespace

std::vector<MarkupItem> TextParser::parseItems(const char* text) {
    // Null yields no items, which lets filterPlayerText pass its argument on unchecked.
    if (!text) return {};
    return ItemBuilder(text).build();
}

void TextParser::addItems(WyEngine::WyText* control, const std::vector<MarkupItem>& items) {
    if (!control) return;
    for (const MarkupItem& item : items) {
        switch (item.kind) {
            case MarkupItem::kRun:
                control->addNormalText(item.text.c_str(), colourOf(item.colour));
                break;
            case MarkupItem::kImage:
                control->addNormalImage(item.text.c_str(), item.rect);
                break;
            case MarkupItem::kImageLink:
                // The size handed over here is what onScriptButtonClicked compares with the
                // record's size, so both sides must use the same stringObj.
                control->addImageButton(item.text.c_str(), item.rect, &item.record, sizeof item.record);
                break;
            case MarkupItem::kTextLink:
                control->addTextButton(item.text.c_str(), colourOf(item.colour), &item.record, sizeof item.record);
                break;
        }
    }
}

void TextParser::Parser(WyEngine::WyText* control, const char* text) {
    if (control && text) addItems(control, parseItems(text));
}

void TextParser::setText(WyEngine::WyTextBox* box, const char* text) {
    if (!box) return;
    // Clearing comes before the text is looked at, so a null text empties the box.
    box->getTextControl()->clear();
    addContent(box, text);
}

void TextParser::addText(WyEngine::WyTextBox* box, const char* text) { addContent(box, text); }

void TextParser::addLine(WyEngine::WyTextBox* box, const char* text) {
    if (box) addLine(box->getTextControl(), text);
}

void TextParser::addContent(WyEngine::WyTextBox* box, const char* text) {
    if (!box || !text) return;
    if (!std::strchr(text, '_')) {
        Parser(box->getTextControl(), text);
        return;
    }
    // Each line, the first included, starts with a line break from addLine, while text without "_"
    // gets none. Each line is also parsed on its own, so a colour does not carry over: in
    // "*3ab_cd" the "cd" is white.
    for (const std::string& line : split(text, "_")) addLine(box, line.c_str());
}

// Adds to what the control already shows, unlike the overload for a box, which clears first.
void TextParser::setText(WyEngine::WyText* control, const char* text) {
    if (!control || !text) return;
    if (!std::strchr(text, '_')) {
        Parser(control, text);
        return;
    }
    for (const std::string& line : split(text, "_")) addLine(control, line.c_str());
}

void TextParser::addLine(WyEngine::WyText* control, const char* text) {
    if (!control) return;
    // The break is added even when the text is null, because Parser makes that check itself.
    control->addNormalText("\n", scene2d::Color4B(255, 255, 255, 255));
    Parser(control, text);
}

scene2d::Color4B TextParser::colourOf(int index) {
    uint32_t c = index >= 0 && index < kColourCount ? kColours[index] : kColours[0];
    // The casts keep the low byte, so 0xFC404D splits into 252, 64 and 77.
    return scene2d::Color4B(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255);
}

void TextParser::onScriptButtonClicked(WyEngine::WyButton* button) {
    if (!button) return;
    void* data = nullptr;
    unsigned size = 0;
    button->getScriptContent(&data, size);
    // Content shorter than a record is not a link this parser made.
    if (!data || size < sizeof(stringObj)) return;
    stringObj record;
    // The record is copied out so that it can be changed and used without touching the button's
    // own bytes, which need not be aligned for it.
    std::memcpy(&record, data, sizeof record);
    record.nameText[sizeof record.nameText - 1] = '\0';
    performLink(record);
}

// The sub code for names is tested before the kind, so a name record goes to the chat window
// whatever its kind. An item icon returns after its own branches, so it does not reach the route
// test below.
void TextParser::performLink(const stringObj& record) {
    if (record.subCode == kNameButtonCode) {
        if (!ChatProcessor::getSingleton()->isChating()) return;
        WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController();
        auto* chat =
            navigation
                ? dynamic_cast<ChatController*>(navigation->getWindowControllerByTag(ChatProcessor::kChatWindowTag))
                : nullptr;
        if (chat) chat->addChatContentMenu(record);
        return;
    }
    if (record.kind == kItemIconKind) {
        // With both parameters at -1 the command is an item type id and goes to ItemCtrl; no
        // message is sent from here.
        if (record.command != 0 && record.firstParameter == -1 && record.secondParameter == -1) {
            ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(record.command);
        } else if (record.command == kItemDetailMessage) {
            WyDataTransStream stream(kItemDetailMessage);
            // The casts and the order of the fields make up the message. Here the sub code goes
            // out as one byte, while the other item messages send it as two.
            stream << static_cast<uint8_t>(record.subCode) << record.firstParameter << record.secondParameter;
            send(stream);
        } else if (record.command == kPetMessage && record.subCode == kPetDetailCode) {
            WyDataTransStream stream(kPetMessage);
            stream << static_cast<int16_t>(record.subCode) << record.firstParameter;
            send(stream);
        } else if (record.command >= 1 && record.command <= 65535) {
            // Message 0 and ids beyond 16 bits are not messages.
            WyDataTransStream stream(static_cast<uint16_t>(record.command));
            stream << static_cast<int16_t>(record.subCode) << record.firstParameter << record.secondParameter;
            send(stream);
        }
        return;
    }
    if (record.command >= kRouteFirst && record.command <= kRouteLast) {
        WyDataTransStream stream(kRouteMessage);
        // Command 1145007 is sent as message 1145 with the leading code 7.
        stream << static_cast<int16_t>(record.command % 1000) << record.firstParameter
               << static_cast<uint8_t>(record.secondParameter) << static_cast<uint8_t>(record.subCode);
        send(stream);
    }
}

// Returns the text up to the first star and the character after it, and afterSpecificSymbol
// returns the rest: "ab*3cd" gives "ab*3" and "cd". Without a star both return an empty text.
WyString TextParser::beforeSpecificSymbol(const char* text) {
    if (!text) return WyString();
    const char* star = std::strchr(text, '*');
    if (!star) return WyString();
    size_t size = std::strlen(text), at = static_cast<size_t>(star - text) + 1;
    // A star at the very end has no character after it, so the text ends with the star.
    size_t end = at < size ? at + characterLength(text, at, size) : at;
    return WyString(text, static_cast<int>(end));
}

WyString TextParser::afterSpecificSymbol(const char* text) {
    if (!text) return WyString();
    const char* star = std::strchr(text, '*');
    if (!star) return WyString();
    size_t size = std::strlen(text), at = static_cast<size_t>(star - text) + 1;
    if (at >= size) return WyString();
    size_t from = at + characterLength(text, at, size);
    return WyString(text + from, static_cast<int>(size - from));
}

// Filtering player text. The items of the text are written out again in one plain form that reads back
// as the same items: every run is "*" + its colour + its text, with the characters that would make
// markup of it replaced by their full-width forms; allowed links and emoticons are written from their
// numbers.
namespace {

// Second numbers of item icons, packed as message times 1000 plus sub code: 1130099 is message
// 1130 with code 99, the pair performLink tests for pet details.
enum : int {
    kPetDetailHead = 1130099,
    kItemDetailHead = 1032001,
    kSkillDetailHead = 1103041,
    kTitleDetailHead = 1103042,
    kQuestFindRoadHead = 1403015,
};

void replaceAll(std::string& text, char c, const char* with) {
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (size_t at = text.find(c); at != std::string::npos; at = text.find(c, at + std::strlen(with)))
        text.replace(at, 1, with);
}

// The first four characters split text wherever they stand, so they are always replaced. "+" and
// "@" mean something only together with others and are kept otherwise: "1+1" without a colon is
// unchanged.
std::string plainText(std::string text, bool linkLabel) {
    replaceAll(text, '*', "\xEF\xBC\x8A");
    replaceAll(text, '#', "\xEF\xBC\x83");
    replaceAll(text, '|', "\xEF\xBD\x9C");
    replaceAll(text, '_', "\xEF\xBC\xBF");
    const char* colon = LanguageTextParser::getSingleton()->valueOfKey("colon");
    if (*colon && contains(text, colon)) replaceAll(text, '+', "\xEF\xBC\x8B");
    // A link label may keep its "@", because the parser takes everything after the link's closing
    // bracket as the label.
    if (!linkLabel && contains(text, "@") && (contains(text, "!") || (contains(text, "(") && contains(text, ")"))))
        replaceAll(text, '@', "\xEF\xBC\xA0");
    return text;
}

std::string colourCode(int index) {
    if (index == kColourLetterIndex) return "a";
    return std::string(1, static_cast<char>('0' + (index >= 0 && index < 10 ? index : 0)));
}

// Writes what bracketNumbers reads back: 5, 1032001, 7 becomes "(5,1032001,7)".
std::string numberList(const std::vector<int>& numbers) {
    std::string out = "(";
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += ",";
        out += std::to_string(numbers[i]);
    }
    return out + ")";
}

bool isEmoticon(const MarkupItem& item) {
    return item.kind == MarkupItem::kImage && !item.numbers.empty() && item.numbers[0] >= 10000 &&
           item.numbers[0] <= 10049;
}

}  // namespace

bool TextParser::isAllowedLink(const MarkupItem& item) {
    if (item.kind == MarkupItem::kImageLink) {
        // At least three numbers are needed, since with two the second is a whole command and not
        // a packed message and sub code.
        if (item.record.kind != kItemIconKind || item.numbers.size() < 3 || item.numbers[0] > 9999) return false;
        switch (item.numbers[1]) {
            case kItemDetailHead:
            case kPetDetailHead:
            case kSkillDetailHead:
            case kTitleDetailHead:
            case kQuestFindRoadHead:
                return true;
            default:
                return false;
        }
    }
    // Text links pass only with a route command. Name buttons are refused; they carry no numbers
    // from which the markup could be written again.
    if (item.kind == MarkupItem::kTextLink)
        return item.record.subCode != kNameButtonCode && item.record.command >= kRouteFirst &&
               item.record.command <= kRouteLast;
    return false;
}

std::string TextParser::filterPlayerText(const char* text) {
    std::string out;
    for (const MarkupItem& item : parseItems(text)) {
        switch (item.kind) {
            case MarkupItem::kRun:
                // The colour is written even when it is 0. The parser takes one colour code after
                // the star, so a digit or an "a" that begins the text itself is read as text: "*05
                // gold" shows "5 gold".
                out += "*" + colourCode(item.colour) + plainText(item.text, false);
                break;
            case MarkupItem::kImage:
                // Only the first number is written, so an emoticon comes out as "*#(10003)"
                // without any extra numbers. Other plain pictures are left out.
                if (isEmoticon(item)) out += "*#" + numberList({item.numbers[0]});
                break;
            case MarkupItem::kImageLink:
                if (isAllowedLink(item)) out += "*#" + numberList(item.numbers);
                break;
            case MarkupItem::kTextLink:
                // A refused text link keeps its label as a coloured run, whereas a refused picture
                // link disappears altogether.
                if (isAllowedLink(item))
                    out += "*" + colourCode(item.colour) + "@" + numberList(item.numbers) + plainText(item.text, true);
                else
                    out += "*" + colourCode(item.colour) + plainText(item.text, false);
                break;
        }
    }
    return out;
}

// Removes the markup characters instead of replacing them, so "a*b_1" becomes "ab1". Null gives an
// empty text, and a name made only of such characters does too.
std::string stripMarkup(const char* name) {
    std::string out;
    if (!name) return out;
    for (const char* p = name; *p; ++p)
        if (!std::strchr("*#|+@_", *p)) out += *p;
    return out;
}
