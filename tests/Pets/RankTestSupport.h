// Shared pieces of the ranking tests: answers of 1151 in field notation, and the window's tabs,
// lists and rows.
#pragma once
#include <string>
#include <vector>

#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Pets/RankSystem.h"
#include "Pets/RankUI.h"
#include "PetsTestSupport.h"

namespace ranktest {

using petstest::num;

// One row of a player page. The three values feed different tabs: level for tab 0, wealth for tab
// 1 and power for tab 2. Power is signed, so it may be negative.
struct RankedPlayer {
    int place;
    uint32_t id;
    std::string name;
    uint32_t wealth = 0;
    int32_t power = 0;
    int level = 0;
};

// One row of a pet page. The score is signed and the owner fills the column that the pet tab adds.
struct PetRow {
    int place;
    uint32_t id;
    std::string name;
    std::string owner;
    int32_t score = 0;
};

// The field order is the order on the wire, with the numbers ahead of the name. The last string
// has no member behind it but must be present, or the next row would be read from the wrong place.
inline std::vector<std::string> playerFields(const RankedPlayer& p) {
    return {num("u16", p.place),
            num("u32", p.id),
            num("u32", p.wealth),
            num("i32", p.power),
            "str:" + p.name,
            num("u16", p.level),
            "str:"};
}

inline std::vector<std::string> petFields(const PetRow& p) {
    return {num("u16", p.place), num("u32", p.id), num("i32", p.score), "str:" + p.name, "str:" + p.owner};
}

// A player page: the action, the own place, the carried byte, the count and the rows.
inline std::vector<std::string> playerPage(int action, int own, const std::vector<RankedPlayer>& rows) {
    // The own place and the row count are single bytes, so a page describes at most 255 rows. The
    // count is field 3, which the cut-answer test overwrites.
    std::vector<std::string> f = {num("u16", action), num("u8", own), "u8:0", num("u8", int(rows.size()))};
    for (const RankedPlayer& p : rows) {
        const auto r = playerFields(p);
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

// `n` players from place `first`, ids 5000 + place.
inline std::vector<RankedPlayer> players(int first, int n) {
    std::vector<RankedPlayer> out;
    for (int i = 0; i < n; ++i) {
        // The values follow from the place, so a row can be checked without a table: place 13 gets
        // id 5013, name P13, wealth 99987, power -13 and level 77. The level goes out unsigned, so
        // places should stay at 90 or below.
        const int place = first + i;
        out.push_back(
            {place, uint32_t(5000 + place), "P" + std::to_string(place), uint32_t(100000 - place), -place, 90 - place});
    }
    return out;
}

// A pet page: the own pets (place, name), the carried byte, the count and the rows.
inline std::vector<std::string> petPage(int action, const std::vector<std::pair<int, std::string>>& own,
                                        const std::vector<PetRow>& rows) {
    // The own pets come before the rows, so the position of the row count depends on them: with
    // two own pets it is field 7.
    std::vector<std::string> f = {num("u16", action), num("u8", int(own.size()))};
    for (const auto& [place, name] : own) {
        f.push_back(num("u8", place));
        f.push_back("str:" + name);
    }
    f.push_back("u8:0");
    f.push_back(num("u8", int(rows.size())));
    for (const PetRow& p : rows) {
        const auto r = petFields(p);
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

inline void rankAnswer(const std::vector<std::string>& fields) { petstest::inject(RankSystem::_MSG_RANK, fields); }

inline RankUI* rankWindow() { return petstest::openWindow<RankUI>(RankUI::kTag); }

// The button of tab k (the table's cell k).
inline WyEngine::WyButton* tabButton(RankUI* ui, int k) {
    // Tabs are numbered across the table's pages, with the first page giving the cells per page.
    // With 4 cells, tab 3 is page 0, cell 3. Null is returned when a node on the way is absent or
    // of another type.
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(ui->getWindow()->getChildByTag(RankUI::kTabs));
    auto* first = box ? dynamic_cast<WyEngine::WyTable*>(box->getChildByTag(0)) : nullptr;
    if (!first) return nullptr;
    const int cells = int(first->getNumberOfRows() * first->getNumberOfColumns());
    auto* table = dynamic_cast<WyEngine::WyTable*>(box->getChildByTag(k / cells));
    scene2d::Node* cell = table ? table->getChildByTag(k % cells) : nullptr;
    scene2d::Node* tab = cell ? cell->getChildByTag(RankUI::kTabFile) : nullptr;
    return tab ? dynamic_cast<WyEngine::WyButton*>(tab->getChildByTag(RankUI::kTabButton)) : nullptr;
}

inline std::string headerText(RankUI* ui, int tag) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(ui->getWindow()->getChildByTag(tag));
    return label ? label->getText() : "<none>";
}

inline std::string rowText(WyEngine::WyListBox* list, unsigned index, int tag) {
    WyEngine::WyNode* item = list ? list->itemAt(index) : nullptr;
    auto* label = item ? dynamic_cast<WyEngine::WyLabel*>(item->getChildByTag(tag)) : nullptr;
    return label ? label->getText() : "<none>";
}

inline std::string ownPlace(RankUI* ui) { return ui->getOwnPlaceBox() ? ui->getOwnPlaceBox()->getText() : "<none>"; }

// The ranking requests sent, in field notation.
inline petstest::Fields rankRequests() { return petstest::sentFields(RankSystem::_MSG_RANK); }

// A request in wire order: action 1, the list's code, the page and the fixed page size of 12.
inline std::vector<std::string> request(int code, int page) {
    return {"u16:1", num("u16", code), num("u8", page), "u8:12"};
}

}  // namespace ranktest
