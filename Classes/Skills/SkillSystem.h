// The owner of what the server says about skills and titles: registers 1103 (skills, skill study,
// titles, pet magic) and 1015 (names and titles of the roles on the map), keeps the hero's five
// skill lists, the title list and the pending pet magic, sends the skill requests and routes each
// answer to the window or script handler that shows it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Skills/SkillRecords.h"
#include "World/GameSingleton.h"

class WyDataTransStream;
class MapLayer;
class TitleAttribute;

class SkillSystem : public GameSingleton<SkillSystem> {
public:
    enum : uint16_t {
        _MSG_MAGICINFO = 1103,
        _MSG_NAME = 1015,
    };
    enum : int {
        kLastSubCode = 47,
        kSubStudyDone = 14,
        kSubOrdinaryTitles = 15,
        kSubSpecialTitles = 16,
        kSubPetMagicPage = 19,
        kSubPetMagicHandOver = 40,
        kSubChatMagic = 41,
        kSubChatTitle = 42,
        kNameSyndicate = 3,
        kNameUserDesignation = 28,
        kStudyWindowTag = 4022,
        kDetailWindowTag = 4044,
        kTitleWindowTag = 4411,
        kPetTalentWindowTag = 4500,
        kChatInfoViewTag = 4750,
        kItemInfoTag = 3350,
        kTitlesShownSetting = 3,  // systemSet entry: titles drawn over the roles
    };

    // Registers 1103 and 1015.
    SkillSystem();
    ~SkillSystem() override;

    // Copies of the lists; each setter replaces its list with a copy.
    virtual std::vector<_stMagicInfo_> getEquipSkillVec() const { return m_equipSkills; }
    virtual void setEquipSkillVec(const std::vector<_stMagicInfo_>& v) { m_equipSkills = v; }
    virtual std::vector<_stMagicInfo_> getPetSkillVec() const { return m_petSkills; }
    virtual void setPetSkillVec(const std::vector<_stMagicInfo_>& v) { m_petSkills = v; }
    virtual std::vector<_stMagicInfo_> getBattleSkillVec() const { return m_battleSkills; }
    virtual void setBattleSkillVec(const std::vector<_stMagicInfo_>& v) { m_battleSkills = v; }
    virtual std::vector<_stMagicInfo_> getVehicleSkillVec() const { return m_vehicleSkills; }
    virtual void setVehicleSkillVec(const std::vector<_stMagicInfo_>& v) { m_vehicleSkills = v; }
    virtual std::vector<_stMagicInfo_> getPhantonSkillVec() const { return m_phantomSkills; }
    virtual void setPhantonSkillVec(const std::vector<_stMagicInfo_>& v) { m_phantomSkills = v; }

    // Requests on 1103. The tab indexes {6, 7, 8}; any other tab sends nothing.
    void queryStudySkillList(int tab, uint8_t page, uint8_t pageSize);
    void querySkillDetail(int skillId);
    void preViewMaxSkill(int skillId);
    void studySkill(int skillId);
    void queryMagicStudyList(uint32_t petId);
    void studyPetMagic();
    void queryPetMagiDetail(uint32_t magicId, uint8_t flag);
    void petMagicOblivion(uint32_t magicId);
    void petMagicAble(uint32_t a, uint32_t b);
    void petMagicUnable(uint32_t a, uint32_t b);
    void queryPetTalentDetail(uint32_t talentId);

    // The title list itself (not a copy).
    std::vector<_stTitleAmendInfo_>& titleDataToRole() { return m_titles; }
    const std::vector<_stTitleAmendInfo_>& titleDataToRole() const { return m_titles; }
    uint8_t titlesRemaining() const { return m_titlesRemaining; }
    // The pet magic gathered since the last hand-over; null when none.
    const _stEudMagicList_* pendingPetMagic() const { return m_pendingPetMagic.get(); }

    // Takes every remembered title off the roles (the records stay), or draws them all again.
    void removeAllTitle();
    void showAllTitle();

    void processSkillInfoCmd(WyDataTransStream* stream);
    void processTitleShow(WyDataTransStream* stream);

    // Reads a skill list into one of the five lists: a record replaces the entry with its id, any
    // other is appended; a list cut short changes nothing.
    static bool saveSkill(WyDataTransStream* stream, std::vector<_stMagicInfo_>& list);

private:
    std::vector<_stMagicInfo_>* listOfSubCode(int sub);
    void onTitlePage(WyDataTransStream* stream);
    void onPetMagicPage(WyDataTransStream* stream);
    void onPetTalentAnswer(uint16_t sub, WyDataTransStream* stream);
    void onPetMagicHandOver();
    void onChatMagic(WyDataTransStream* stream);
    // The decorations of the owner when it is a player on the map or the hero; null otherwise.
    // `known` tells whether the owner is on the map or the hero at all.
    static TitleAttribute* decorationsOf(MapLayer* layer, uint32_t owner, bool& known);

    std::vector<_stMagicInfo_> m_equipSkills;
    std::vector<_stMagicInfo_> m_petSkills;
    std::vector<_stMagicInfo_> m_battleSkills;
    std::vector<_stMagicInfo_> m_vehicleSkills;
    std::vector<_stMagicInfo_> m_phantomSkills;
    std::vector<_stTitleAmendInfo_> m_titles;
    uint8_t m_titlesRemaining = 0;
    std::unique_ptr<_stEudMagicList_> m_pendingPetMagic;
};
