// The equipment look record and the pet record read from real message streams: whole, cut short
// (failed) and with repeated slots.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "GameTestSupport.h"
#include "Items/EquipPhoto.h"
#include "Pets/EudemonInfo.h"
#include "WyDataTransStream.h"
#include "scene2d/RefPtr.h"

namespace {

constexpr auto field = gametest::numberField;
constexpr auto text = gametest::textField;

// Builds a message stream from the fields and, with a cut, drops that many bytes from its end to
// imitate a record that arrived short. A cut of 0 returns the stream as built.
scene2d::RefPtr<WyDataTransStream> streamOf(uint16_t id, const std::vector<WyField>& fields, size_t cut = 0) {
    scene2d::RefPtr<WyDataTransStream> whole =
        scene2d::RefPtr<WyDataTransStream>::adopt(WyDataTransStream::fromFields(id, fields));
    if (cut == 0) return whole;
    std::vector<uint8_t> bytes = whole->payload();
    // The sizes are unsigned, so a cut longer than the payload must give an empty one here instead
    // of wrapping round to a huge size.
    bytes.resize(bytes.size() > cut ? bytes.size() - cut : 0);
    return scene2d::RefPtr<WyDataTransStream>::adopt(new WyDataTransStream(id, std::move(bytes)));
}

// Writes the id, one more byte, the entry count and then a slot and value per entry. A negative
// amount means the true count; any other value goes out as given, so 200 with one entry makes a
// header that promises more than follows.
std::vector<WyField> photoFields(int32_t id, const std::vector<std::pair<int, int32_t>>& slots, int amount = -1) {
    using T = WyFieldType;
    std::vector<WyField> f = {field(T::i32, id), field(T::u8, 9),
                              field(T::u8, amount < 0 ? static_cast<int64_t>(slots.size()) : amount)};
    for (auto [slot, value] : slots) {
        f.push_back(field(T::u8, slot));
        f.push_back(field(T::i32, value));
    }
    return f;
}

}  // namespace

// A cut record is reported through the failed flag, and the entries read completely before the cut
// stay in the map.
TEST(LookRecords, EquipPhoto_ReadsSlotsInAscendingOrderAndReportsACutRecord) {
    struct Case {
        std::vector<WyField> fields;
        size_t cut;
        bool failed;
        std::map<uint8_t, int32_t> slots;
    };
    const Case cases[] = {
        {photoFields(500, {{32, 805203}, {3, 12}, {13, 0}}), 0, false, {{3, 12}, {13, 0}, {32, 805203}}},
        {photoFields(500, {{4, 1}, {4, 2}}), 0, false, {{4, 2}}},  // a repeated slot keeps its last value
        {photoFields(500, {}), 0, false, {}},
        {photoFields(500, {{4, 1}, {5, 2}}), 1, true, {{4, 1}}},  // the last value cut short
        {photoFields(500, {{4, 1}}, 200), 0, true, {{4, 1}}},     // fewer entries than counted
        {photoFields(500, {}), 5, true, {}},                      // not even the header
    };
    for (const Case& c : cases) {
        // c refers into the array itself, so the pointer difference is the row's index and names
        // the failing case.
        SCOPED_TRACE(&c - cases);
        auto stream = streamOf(1603, c.fields, c.cut);
        _equipPhoto_ record(stream.get());
        EXPECT_EQ(record.failed, c.failed);
        EXPECT_EQ(record.mapEquip, c.slots);
        if (!c.failed) {
            EXPECT_EQ(record.idRole, 500);
        }
    }
    // A null stream must count as a failed read and not be dereferenced.
    _equipPhoto_ none(nullptr);
    EXPECT_TRUE(none.failed);
}

TEST(LookRecords, EudemonInfo_ReadsTheTwentyFieldsInWireOrder) {
    using T = WyFieldType;
    // The nineteenth field is the equipment count, 3. The slot and value pairs after it are 2 with
    // 100, 1 with 200 and 2 again with -300.
    std::vector<WyField> f = {
        field(T::u32, 77),  field(T::u32, 790100), field(T::u32, 1001), text("Fox"),       field(T::u16, 12),
        field(T::u32, 2),   field(T::u16, 1),      field(T::u8, 1),     field(T::u32, 3),  field(T::u32, 4),
        field(T::u16, 7),   field(T::u32, 5),      field(T::u8, 6),     field(T::i32, -7), field(T::u32, 321),
        field(T::u16, 90),  field(T::u16, 40),     field(T::u32, 8),    field(T::u8, 3),   field(T::u8, 2),
        field(T::i32, 100), field(T::u8, 1),       field(T::i32, 200),  field(T::u8, 2),   field(T::i32, -300)};
    auto stream = streamOf(1127, f);
    __SRV_EUDEMON_INFO__ pet(stream.get());
    ASSERT_FALSE(pet.failed);
    EXPECT_EQ(pet.idEudemon, 77u);
    EXPECT_EQ(pet.idLookface, 790100u);
    EXPECT_EQ(pet.idOwner, 1001u);
    EXPECT_STREQ(pet.strName.getData(), "Fox");
    EXPECT_EQ(pet.usLevel, 12);
    EXPECT_EQ(pet.uFightFlag, 2u);
    EXPECT_EQ(pet.ucViewFlag, 1);
    EXPECT_EQ(pet.usType, 7);
    EXPECT_EQ(pet.nReserve6, -7);
    EXPECT_EQ(pet.idIcon, 321u);
    EXPECT_EQ(pet.usLife, 90);
    EXPECT_EQ(pet.usMana, 40);
    EXPECT_EQ(pet.ucEquipAmount, 3);
    // Three pairs leave two entries, because the second value for slot 2 replaces 100 with -300.
    EXPECT_EQ(pet.mapEquip, (std::map<uint8_t, int32_t>{{1, 200}, {2, -300}}));

    // Two bytes less break off the last value, -300. Its slot number was read but nothing is
    // stored for it, so slot 2 still holds the earlier 100.
    auto cut = streamOf(1127, f, 2);
    __SRV_EUDEMON_INFO__ short_(cut.get());
    EXPECT_TRUE(short_.failed);
    EXPECT_EQ(short_.mapEquip, (std::map<uint8_t, int32_t>{{2, 100}, {1, 200}}));
}
