// The skill detail window: one skill's costs, effects and requirements, with buttons to study or
// upgrade it and to preview its highest level. It keeps nothing but the skill id in its buttons.
#pragma once
#include <string>

#include "Game/src/WyWindowController.h"

class WyDataTransStream;
struct _stMagicDetail_;
struct __SRV_USER_INFO__;

class SkillDetailUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kTag = 4044,
        kStudyButton = 6,
        kPreviewButton = 7,
    };
    static constexpr float kPreviewSeconds = 10.0f;

    using WyEngine::WyWindowController::init;
    // Reads one skill's details; false (nothing to push) when the window file is missing or the
    // record is cut short.
    virtual bool init(WyDataTransStream* stream);
    // The preview of the skill at its highest level, shown for 10 s.
    virtual void showPreViewMaxLevInfo(WyDataTransStream* stream);

    void onSkillUpBtnClick(scene2d::Node* button);
    void onPreViewSkillBtnClick(scene2d::Node* button);

    // The texts of boxes "1", "21", "3", "5" and "51" for the record against the hero's values
    // (null: all zero); the last two are empty at the highest level.
    static std::string costText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero);
    static std::string levelText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero);
    static std::string effectText(const _stMagicDetail_& d);
    static std::string requirementText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero);
    static std::string prerequisiteText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero);
};
