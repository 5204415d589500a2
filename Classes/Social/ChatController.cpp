/*
 * Turns typed chat text into link markup and back, and adds, finds or strips the private-chat
 * prefix. Expansion is one left-to-right scan that looks up items and pets through their
 * singletons, followed by a pass that fills placeholders from the link queues of the chat data
 * cache. That second pass pops what it uses, so expanding the same text again can give a different
 * result. The prefix functions all rest on one search for two language texts, read anew on each
 * call.
 */
#include "Social/ChatController.h"

#include <climits>
#include <cstring>
#include <queue>

#include "Game/src/LanguageTextParser.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Pets/PetSystem.h"
#include "Social/ChatDataCache.h"
#include "World/Pet.h"
#include "World/TextParser.h"

namespace {

// Category numbers for ItemCtrl::TestType; they choose the kind in an item link and the colour
// table in colorStr.
enum : int {
    kEquipmentCategory = 100,
    kGemCategory = 390,
    kLinkKindCategory = 169,
    kColourCategory = 110,
};

// A plain range test, so the negative char values that multi-byte text can hold are simply not
// digits.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the digit run at `at` (saturating) and the digits in it; a leading "0" is 0 alone.
long long readNumber(const std::string& text, size_t at, size_t& digits) {
    if (text[at] == '0') {
        digits = 1;
        return 0;
    }
    long long n = 0;
    digits = 0;
    while (at + digits < text.size() && isDigit(text[at + digits])) {
        // Growth stops once n passes INT_MAX, which keeps it well inside long long, while the loop
        // still counts the remaining digits. The clamp at the end lets the caller cast to int.
        if (n <= INT_MAX) n = n * 10 + (text[at + digits] - '0');
        ++digits;
    }
    return n > INT_MAX ? INT_MAX : n;
}

// Digits an item or pet code takes: one below 10, two below 100, three otherwise.
size_t codeDigits(long long n, size_t run) {
    size_t want = n < 10 ? 1 : n < 100 ? 2 : 3;
    return want < run ? want : run;
}

std::string itemHead(const ItemEx& item) {
    // The first match wins: a type in both the link-kind and equipment categories gets kind 0.
    int kind = ItemCtrl::TestType(kLinkKindCategory, item.typeId)    ? 0
               : ItemCtrl::TestType(kEquipmentCategory, item.typeId) ? 1
                                                                     : 3;
    return "#(" + std::to_string(kind) + "," + std::to_string(ChatController::kItemLinkCommand) + "," +
           std::to_string(item.itemId) + "," + std::to_string(item.typeId) + ")" +
           ChatController::colorStr(static_cast<int32_t>(item.typeId)).str() + item.name.str();
}

std::string petHead(Pet& pet) {
    return "#(" + std::to_string(ChatController::kPetLinkKind) + "," + std::to_string(ChatController::kPetLinkCommand) +
           "," + std::to_string(pet.getID()) + ")*0" + pet._getName().str();
}

void replacePlaceholders(std::string& text, const char* placeholder, std::queue<std::string>& links) {
    const size_t length = std::strlen(placeholder);
    // The first placeholder takes the oldest link. The loop ends when either runs out, so
    // placeholders without a link stay as text.
    for (size_t at = text.find(placeholder); at != std::string::npos && !links.empty(); at = text.find(placeholder)) {
        text.replace(at, length, links.front());
        links.pop();
    }
}

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

}  // namespace

WyString ChatController::parseEditText(const WyString& colour, const char* input, bool expressionsOnly) {
    if (!input) return WyString();
    const std::string source(input);
    const std::string code = colour.str();
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        // A letter counts as a code only with a digit right after it, so ordinary words pass
        // through unchanged.
        const bool coded = (c == 'b' || (!expressionsOnly && (c == 'a' || c == 'e'))) && i + 1 < source.size() &&
                           isDigit(source[i + 1]);
        if (!coded) {
            out += c;
            ++i;
            continue;
        }
        size_t run = 0;
        const long long n = readNumber(source, i + 1, run);
        if (c == 'b') {
            // Only the letter is copied here; the digits follow as plain text on later passes, so
            // "b24" stays "b24".
            if (n > kLastExpression) {
                out += c;
                ++i;
                continue;
            }
            out += "#(" + std::to_string(kExpressionBase + n) + ",0)" + code;
            // A leading zero is read alone, so a value up to 9 always came from one digit: "b05"
            // becomes expression 0 followed by the text "5".
            i += 1 + (n <= 9 ? 1 : 2);
            continue;
        }
        const int index = static_cast<int>(n);
        if (c == 'a') {
            // When the lookup finds no item, the typed code still disappears and only the colour
            // code is written.
            if (ItemEx* item = ItemCtrl::getSingleton()->itemChat(index)) out += itemHead(*item);
        } else if (Pet* pet = PetSystem::getSingleton()->getPetByIndex(index)) {
            out += petHead(*pet);
        }
        out += code;
        i += 1 + codeDigits(n, run);
    }
    // Placeholders are filled after the scan, so a queued link containing something like "a1" is
    // not itself expanded as an edit code.
    if (!expressionsOnly) {
        ChatDataCache* cache = ChatDataCache::getSingleton();
        replacePlaceholders(out, "[skill]", cache->skillLinks);
        replacePlaceholders(out, "[task]", cache->taskLinks);
        replacePlaceholders(out, "[title]", cache->titleLinks);
        replacePlaceholders(out, "[achievement]", cache->achievementLinks);
    }
    return WyString(out.c_str(), static_cast<int>(out.size()));
}

// The last decimal digit of the type picks the colour, through a different table for gems: a type
// ending in 7 gives "*4" as equipment but "*7" as a gem. Other categories, unlisted digits and
// negative types keep "*0".
WyString ChatController::colorStr(int32_t typeId) {
    const int d = typeId % 10;
    const uint32_t type = static_cast<uint32_t>(typeId);
    char digit = '0';
    if (ItemCtrl::TestType(kEquipmentCategory, type) || ItemCtrl::TestType(kColourCategory, type)) {
        if (d == 4 || d == 8)
            digit = '7';
        else if (d == 6)
            digit = '3';
        else if (d == 7)
            digit = '4';
        else if (d == 9)
            digit = '5';
    } else if (ItemCtrl::TestType(kGemCategory, type)) {
        if (d == 9)
            digit = '5';
        else if (d == 7 || d == 8)
            digit = '7';
        else if (d == 5 || d == 6)
            digit = '4';
        else if (d == 3 || d == 4)
            digit = '3';
    }
    const char code[3] = {'*', digit, '\0'};
    return WyString(code);
}

WyString ChatController::reverseParse(const WyString& input) {
    const std::string source = input.str();
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        const size_t close = source.find(')', i);
        // Without a closing bracket further on, "#(" is ordinary text. A full head shrinks to one
        // character: "#(10005,0)*0hi" becomes "&hi", and an item's name after its head is kept.
        if (source[i] == '#' && i + 1 < source.size() && source[i + 1] == '(' && close != std::string::npos) {
            out += '&';
            i = close + 1;
            if (i + 1 < source.size() && source[i] == '*' && isDigit(source[i + 1])) i += 2;
            continue;
        }
        out += source[i++];
    }
    return WyString(out.c_str(), static_cast<int>(out.size()));
}

// Returns the byte offset just past the prefix, or -1 when the line has none.
int ChatController::lengthOfSpeakTo(const char* line) {
    if (!line) return -1;
    const std::string source(line), toward(text("toward")), say(text("shuo"));
    // An empty "toward" text would match the start of every line, so a missing language text
    // counts as no prefix.
    if (toward.empty() || say.empty() || source.compare(0, toward.size(), toward) != 0) return -1;
    const size_t at = source.find(say);
    return at == std::string::npos ? -1 : static_cast<int>(at + say.size());
}

WyString ChatController::removeSpeakTo(const char* line) {
    if (!line) return WyString();
    const int n = lengthOfSpeakTo(line);
    // The offset is in bytes, so it can be added straight to the pointer.
    return n < 0 ? WyString(line) : WyString(line + n);
}

WyString ChatController::insertOrReplaceSpeakTo(const char* line, const char* name) {
    // The old prefix is stripped first, so changing the target replaces the name instead of
    // stacking a second prefix.
    std::string out = std::string(text("toward")) + (name ? name : "") + text("shuo") + removeSpeakTo(line).str();
    return WyString(out.c_str(), static_cast<int>(out.size()));
}

std::string ChatController::copiedText(const std::string& line) {
    const std::string colon = text("colon");
    // Only the first colon splits the line, so later ones in the message are kept.
    const size_t at = colon.empty() ? std::string::npos : line.find(colon);
    const std::string kept = at == std::string::npos ? line : line.substr(at + colon.size());
    return TextParser::filterPlayerText(kept.c_str());
}

WyString ChatController::insertOrReplaceSpeakTo(const WyString& line, const WyString& name) {
    return insertOrReplaceSpeakTo(line.getData(), name.getData());
}
