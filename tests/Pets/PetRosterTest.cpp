// The pet roster by injected messages: records of 1127, the requests of 1130, the dispatch of its
// answers, the attribute changes of 1134, the hero's pet on the map and another player's pet card.
#include <gtest/gtest.h>

#include <functional>

#include "Game/src/WyTextBox.h"
#include "PetsTestSupport.h"
#include "World/TitleAttribute.h"

using namespace petstest;

namespace {

class PetRoster : public ::testing::Test, public PetFixture {};

std::string mapPetName(MapLayer* layer) {
    Pet* pet = layer->getPet(int(kHeroId));
    return pet && pet->getTitleAttribute() ? pet->getTitleAttribute()->getName() : "<none>";
}

}  // namespace

TEST_F(PetRoster, Pets_RosterKeepsPetsAndMountsApartInArrivalOrder) {
    // After the name come the fight flag, the view flag and the mount flag, with zeros where they
    // are left out.
    givePet({11, kHeroId, "Pip"});
    givePet({12, kHeroId, "Horse", 0, 0, 1});
    givePet({13, kHeroId, "Tom", 2});
    givePet({14, 555, "Other"});
    givePet({11, kHeroId, "Pip2", 1});  // the same id updates the first
    PetSystem* p = pets();
    // Five messages leave two pets: 11, which arrives twice, and 13. Number 12 is a mount and 14
    // belongs to owner 555.
    EXPECT_EQ(p->getEudemonVecSize(), 2) << "mounts and other owners' pets are not counted";
    EXPECT_EQ(p->getHorseVecSize(), 1);
    ASSERT_NE(p->getPetByIndex(0), nullptr);
    EXPECT_EQ(p->getPetByIndex(0)->_getName(), WyString("Pip2"));
    EXPECT_EQ(p->getPetByIndex(0)->getFightFlag(), 1);
    // Pet 13 has index 1 although a mount arrived before it: mounts take no place in the pet
    // order. The update of 11 did not move it to the end either.
    EXPECT_EQ(p->getPetByIndex(1)->getID(), 13);
    EXPECT_EQ(p->getEudemonWithPos(1), p->getPetByIndex(1));
    EXPECT_EQ(p->getPetByIndex(2), nullptr);
    EXPECT_EQ(p->getPetByIndex(-1), nullptr);
    EXPECT_EQ(p->getPetById(12), nullptr) << "a mount is not a pet";
    ASSERT_NE(p->getHorseById(12), nullptr);
    EXPECT_EQ(p->getHorseByIndex(0)->getID(), 12);
    EXPECT_EQ(p->getPetByIndexById(13), 1);
    // -1 stands for an id that is not in the pet list, even when a mount has it; mounts are
    // indexed in their own list from 0.
    EXPECT_EQ(p->getPetByIndexById(12), -1);
    EXPECT_EQ(p->getHorseIndexById(12), 0);
    EXPECT_EQ(p->getPetById(14), nullptr);
}

TEST_F(PetRoster, Pets_EverySenderWritesItsFields) {
    // One sender call with the fields it must write. The message id is 1130 unless a row says
    // otherwise, as the purchase does with 1033.
    struct Case {
        std::function<void(PetSystem*)> send;
        std::vector<std::string> fields;
        uint16_t id = 1130;
    };
    // Width and order of the fields are part of the check, because the notation is compared as
    // text: u8:2 does not equal u32:2. Adding a battle position names pet and position, while
    // deleting one names the position only.
    const std::vector<Case> cases = {
        {[](PetSystem* s) { s->sendFreeLiveInfo(7); }, {"i16:1", "u8:0", "u32:7"}},
        {[](PetSystem* s) { s->sendChangeNameInfo(7, "Rex"); }, {"i16:15", "u32:7", "str:Rex"}},
        {[](PetSystem* s) { s->sendViewSetFlag(7, 1); }, {"i16:48", "u32:7", "u8:1"}},
        {[](PetSystem* s) { s->sendPetBattlePosAdd(7, 2); }, {"i16:76", "u32:7", "u8:2"}},
        {[](PetSystem* s) { s->sendPetBattlePosDel(3); }, {"i16:77", "u8:3"}},
        {[](PetSystem* s) { s->queryGrownRequest(7); }, {"i16:78", "u32:7"}},
        {[](PetSystem* s) { s->sendPromoteGrownRequest(7); }, {"i16:79", "u32:7"}},
        {[](PetSystem* s) { s->queryBaseAttrRequest(7); }, {"i16:82", "u32:7"}},
        {[](PetSystem* s) { s->queryQualRequest(7, 2); }, {"i16:83", "u32:7", "u8:2"}},
        {[](PetSystem* s) { s->promoteQualRequest(7, 1, 0); }, {"i16:84", "u32:7", "u8:1", "u8:0"}},
        {[](PetSystem* s) { s->sendPetEvolutionWnd(7); }, {"i16:85", "u32:7"}},
        {[](PetSystem* s) { s->sendPetAffirmEvolutionInfo(7); }, {"i16:86", "u32:7"}},
        {[](PetSystem* s) { s->sendRequestPetWashWnd(7); }, {"i16:87", "u32:7"}},
        {[](PetSystem* s) { s->sendWashAffirmInfo(7); }, {"i16:88", "u32:7"}},
        {[](PetSystem* s) { s->sendRequestBatchWashWnd(7); }, {"i16:89", "u32:7"}},
        {[](PetSystem* s) { s->sendBatchWashAffirmInfo(7); }, {"i16:90", "u32:7"}},
        {[](PetSystem* s) { s->sendRemodeBatchUse(7, 4); }, {"i16:91", "u32:7", "u8:4"}},
        {[](PetSystem* s) { s->sendRequestPetDoubleTalentWnd(7); }, {"i16:92", "u32:7"}},
        {[](PetSystem* s) { s->sendTalentSwitchOK(7); }, {"i16:93", "u32:7"}},
        {[](PetSystem* s) { s->sendSecondTalentOpen(7); }, {"i16:94", "u32:7"}},
        {[](PetSystem* s) { s->sendRequestFightAttr(7); }, {"i16:95", "u32:7"}},
        {[](PetSystem* s) { s->sendRequestDetailAttr(7); }, {"i16:96", "u32:7"}},
        {[](PetSystem* s) { s->sendRequestPetStrengthenInfo(7); }, {"i16:103", "u32:7"}},
        {[](PetSystem* s) { s->sendPurchaseRequest(51203, 5); }, {"u16:7", "u32:51203", "u16:5"}, 1033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.front());
        WyNetProbe::clear();
        c.send(pets());
        // The expected value is a list holding one message, so a sender that wrote twice would
        // fail as well.
        EXPECT_EQ(sentFields(c.id), Fields{c.fields});
    }
}

TEST_F(PetRoster, Pets_AttributeChangesTouchPetsOnly) {
    givePet({11, kHeroId, "Pip"});
    givePet({12, kHeroId, "Horse", 0, 0, 1});
    // After the pet's id and the count 4 come pairs of attribute and value: 1 sets the look, 15
    // the life, 16 the mana. The pair 99 and 5 matches nothing checked below and must not disturb
    // the others.
    inject(1134,
           {"u32:11", "u32:4", "u32:1", "u32:790202", "u32:15", "u32:70001", "u32:16", "u32:33", "u32:99", "u32:5"});
    Pet* pet = pets()->getPetById(11);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getLookFace(), 790202);
    // 70001 - 65536 = 4465 is what remains in the low 16 bits.
    EXPECT_EQ(pet->getLife(), uint32_t(70001 & 0xFFFF)) << "16 bits kept";
    EXPECT_EQ(pet->getMana(), 33u);
    inject(1134, {"u32:12", "u32:1", "u32:16", "u32:1"});
    EXPECT_EQ(pets()->getHorseById(12)->getMana(), 50u) << "a mount is not touched";
    // A count larger than the bytes left is cut short: nothing applies.
    inject(1134, {"u32:11", "u32:4294967295", "u32:16", "u32:1"});
    // The one pair that did arrive was complete, yet it is not applied either; otherwise the mana
    // would now be 1.
    EXPECT_EQ(pet->getMana(), 33u);
}

TEST_F(PetRoster, Pets_ViewFlagShowsOrRecallsTheOneMapPet) {
    givePet({11, kHeroId, "Pip"});
    struct Case {
        uint32_t value;
        bool onMap;
        uint32_t stored;
    };
    // The rows build on each other, so their order matters. 1 puts the pet on the map and a
    // repeated 1 adds no second one; 2 leaves a shown pet there, 0 recalls it, and 2 after a
    // recall is stored without bringing the pet back.
    for (const Case& c : {Case{1, true, 1}, Case{1, true, 1}, Case{2, true, 2}, Case{0, false, 0}, Case{2, false, 2}}) {
        SCOPED_TRACE(c.value);
        // Attribute 7 carries the view flag.
        inject(1134, {"u32:11", "u32:1", "u32:7", num("u32", c.value)});
        EXPECT_EQ(m_layer->getPet(int(kHeroId)) != nullptr, c.onMap);
        EXPECT_EQ(pets()->getPetById(11)->getViewFlag(), c.stored);
        EXPECT_LE(m_layer->getArrayOfPet()->count(), 1u) << "one map pet per owner";
    }
}

TEST_F(PetRoster, Pets_ShowPetPutsTheFirstWalkingPetBesideTheHero) {
    givePet({11, kHeroId, "Pip"});
    pets()->showPet();
    EXPECT_EQ(m_layer->getPet(int(kHeroId)), nullptr) << "no pet walks";
    // Both new pets have the view flag set; 12 arrived first, so it is the one expected on the
    // map.
    givePet({12, kHeroId, "Rex", 0, 1});
    givePet({13, kHeroId, "Tom", 0, 1});
    // Called twice to show that a repeat does not add another copy.
    pets()->showPet();
    pets()->showPet();
    Pet* shown = m_layer->getPet(int(kHeroId));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getID(), 12);
    // Because the map pet is a separate object, a change to the roster pet does not reach it by
    // itself; the rename test below checks both.
    EXPECT_NE(shown, pets()->getPetById(12)) << "the map pet is a copy";
    EXPECT_EQ(m_layer->getArrayOfPet()->count(), 1u);
    EXPECT_EQ(shown->getPosition(), Hero::_singleton->getPosition());
}

TEST_F(PetRoster, Pets_RenameRelabelsTheRosterAndTheMapPet) {
    givePet({11, kHeroId, "Pip", 0, 1});
    pets()->showPet();
    ASSERT_EQ(mapPetName(m_layer), "Pip");
    // The test raises the busy indicator itself, so busyShown() turning false proves that the
    // answer ended the wait.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    answer(15, {"u32:11", "str:Rex"});
    EXPECT_EQ(pets()->getPetById(11)->_getName(), WyString("Rex"));
    EXPECT_EQ(std::string(pets()->getPetById(11)->getTitleAttribute()->getName()), "Rex");
    EXPECT_EQ(mapPetName(m_layer), "Rex");
    EXPECT_FALSE(busyShown());
    // An empty name is stored, the labels stay.
    answer(15, {"u32:11", "str:"});
    // From here the stored name and the labels differ: the name is empty while both titles still
    // read "Rex".
    EXPECT_EQ(pets()->getPetById(11)->_getName(), WyString(""));
    EXPECT_EQ(std::string(pets()->getPetById(11)->getTitleAttribute()->getName()), "Rex");
    EXPECT_EQ(mapPetName(m_layer), "Rex");
    // A cut rename changes nothing but still ends the wait.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    answer(15, {"u32:11"});
    EXPECT_EQ(std::string(pets()->getPetById(11)->getTitleAttribute()->getName()), "Rex");
    EXPECT_FALSE(busyShown());
}

TEST_F(PetRoster, Pets_DropRemovesFromThePetListOnly) {
    givePet({11, kHeroId, "Pip", 0, 1});
    givePet({12, kHeroId, "Horse", 0, 0, 1});
    pets()->showPet();
    // Answer 1 takes a pet out by id. Number 12 exists only as a mount, so nothing is removed.
    answer(1, {"i32:12"});
    EXPECT_NE(pets()->getHorseById(12), nullptr) << "the mount list is not searched";
    answer(1, {"i32:11"});
    EXPECT_EQ(pets()->getEudemonVecSize(), 0);
    EXPECT_NE(m_layer->getPet(int(kHeroId)), nullptr) << "the dropped pet's map copy stays";
    // An id that is not in the roster, an action of 200 and a negative action without fields: none
    // of them may disturb the mount that is left.
    answer(10, {"i32:99"});
    answer(200, {"u32:1"});
    answer(-3);
    EXPECT_EQ(pets()->getHorseVecSize(), 1);
}

TEST_F(PetRoster, Pets_DispatchRowsReachTheirTargets) {
    // With no window open every window row is dropped; 98 still ends the wait.
    for (int action : {95, 96, 98, 103, 104, 106, 78, 81, 82, 83, 85, 89, 90, 92}) {
        SCOPED_TRACE(action);
        // Raised anew in each round, so that the state after the answer shows whether this action
        // closes the indicator; of the actions listed, 98 alone does.
        WyEngine::WyActivityIndicator::getSingleton()->show();
        answer(action, {"u8:1", "u8:0", "u8:0", "u32:0", "u32:0", "u32:0", "u32:0"});
        EXPECT_EQ(busyShown(), action != 98);
        // Closed by hand, because the other actions leave it up and the next round has to start
        // from a known state.
        WyEngine::WyActivityIndicator::getSingleton()->close();
    }
    // None of the answers above may open a window by itself.
    EXPECT_EQ(getCurentSceneNavigationController()->getWindowControllers()->count(), 0u);
    // 98 without any field still closes the indicator.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    answer(98);
    EXPECT_FALSE(busyShown());
    WyEngine::WyActivityIndicator::getSingleton()->show();
    // 87 ends the wait too, even with no fields to read.
    answer(87);
    EXPECT_FALSE(busyShown());
}

TEST_F(PetRoster, Pets_CardShowsAnotherPlayersPetWithItsNameStripped) {
    // The record groups its numbers by kind, three at a time: values, percentages, current
    // figures, upper figures. The card groups them by attribute, so 300 is shown with 10%, and
    // 1000 with 1500.
    answer(99,
           {"u32:77", "u32:790101", "str:Bad*2|name_", "u8:12",   "i32:300",  "i32:200",  "i32:150",  "u8:10", "u8:20",
            "u8:30",  "u16:1000",   "u16:900",         "u16:800", "u16:1500", "u16:1400", "u16:1300", "u8:4",  "u32:0",
            "u8:1",   "u8:3",       "i32:2001"});
    settle();
    WyEngine::WyWindowController* card = getCurentSceneWindowController(4650);
    ASSERT_NE(card, nullptr);
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(nodeAt(card->getWindow(), "2"));
    ASSERT_NE(box, nullptr);
    // The asterisk and the bar are gone from the name. An asterisk followed by a digit is markup
    // in this text, as in *6 and *0, so the "*2" of the name would otherwise act as a mark.
    const std::string expected = std::string(text("Namer")) + " *6Bad2name_" + text("dengji") + " *612_*0" +
                                 text("gong") + " *6300(10%)_*0" + text("fang") + " *6200(20%)_*0" + text("ti") +
                                 " *6150(30%)_*0" + text("gongjizizhi") + " *61000/1500_*0" + text("fangyuzizhi") +
                                 " *6900/1400_*0" + text("tilizizhi") + " *6800/1300_*0" + text("qiang hua deng ji") +
                                 " *64";
    EXPECT_EQ(box->getText(), expected);
    WyEngine::WyNode* figure = nodeAt(card->getWindow(), "1");
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->getChildren()->count(), 1u);
    auto* role = dynamic_cast<WyEngine::WyNode*>(figure->getChildren()->at(0));
    // The figure stands in the middle of its holder's width and 30 points up.
    EXPECT_FLOAT_EQ(role->getPosition().x, figure->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(role->getPosition().y, 30);
    tapNode(nodeAt(card->getWindow(), "3"));
    // The button asks for the fight attributes of pet 77, the id from the record, which is not in
    // the hero's own roster. It is also the only 1130 request expected, so opening the card sends
    // none.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:95", "u32:77"}}));
}

TEST_F(PetRoster, Pets_FightAttributesGoToTheChatViewWhileChatting) {
    pushChatStandIn();
    settle();
    // Checked first because the route of answer 95 depends on it: the dispatch test above sends
    // the same action without a chat, and there no window opens.
    ASSERT_TRUE(ChatProcessor::getSingleton()->isChating());
    answer(95, {"u32:11", "str:*3Strong"});
    settle();
    EXPECT_NE(getCurentSceneWindowController(4750), nullptr);
}

TEST_F(PetRoster, Pets_CutRecordsApplyNothing) {
    std::vector<std::string> full = {"i16:1"};
    const std::vector<std::string> r = petFields({21, kHeroId, "Cut"});
    full.insert(full.end(), r.begin(), r.end());
    // Starts with the action field alone and grows up to one field short of the whole; not one of
    // these lengths may leave a half-read pet in the roster.
    for (size_t n = 1; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        inject(1127, std::vector<std::string>(full.begin(), full.begin() + long(n)));
        EXPECT_EQ(pets()->getEudemonVecSize(), 0);
    }
    // The complete record must go in, which shows that the refusals above came from the cuts and
    // not from a bad record.
    inject(1127, full);
    EXPECT_EQ(pets()->getEudemonVecSize(), 1);
    // A cut look change rebuilds nothing.
    inject(1127, {"i16:50", "u32:21", "u32:790202", "u32:0", "u8:2", "u8:3"});
    // The new look 790202 had arrived whole before the message broke off, yet the pet keeps its
    // old one: the message counts only when it is complete.
    EXPECT_EQ(pets()->getPetById(21)->getLookFace(), 790101);
}
