/*
 * Defines the widget class records as one static table with two kinds of links. Base links form a
 * tree that isDerivedFrom climbs towards rtcWyNode; next links form a single chain that find
 * searches by name from pFirstClass. Sizes start at 0 and are filled in by setInstanceSize when
 * the static initialisers of the widget classes run.
 */
#include "Game/src/WyRuntimeClass.h"

#include <cstring>

namespace WyEngine {

// Each record links to the one defined before it; all of this is constant data, so the list is
// complete before any code runs.
WyRuntimeClass rtcWyNode = {"WyNode", 0, nullptr, nullptr};
WyRuntimeClass rtcWyAnimationNode = {"WyAnimationNode", 0, &rtcWyNode, &rtcWyNode};
WyRuntimeClass rtcWyButton = {"WyButton", 0, &rtcWyNode, &rtcWyAnimationNode};
WyRuntimeClass rtcWyCheckBox = {"WyCheckBox", 0, &rtcWyNode, &rtcWyButton};
WyRuntimeClass rtcWyDragNode = {"WyDragNode", 0, &rtcWyNode, &rtcWyCheckBox};
WyRuntimeClass rtcWyEdit = {"WyEdit", 0, &rtcWyNode, &rtcWyDragNode};
WyRuntimeClass rtcWyImage = {"WyImage", 0, &rtcWyNode, &rtcWyEdit};
WyRuntimeClass rtcWyLabel = {"WyLabel", 0, &rtcWyNode, &rtcWyImage};
WyRuntimeClass rtcWyMultiPage = {"WyMultiPage", 0, &rtcWyNode, &rtcWyLabel};
WyRuntimeClass rtcWyPageHint = {"WyPageHint", 0, &rtcWyNode, &rtcWyMultiPage};
WyRuntimeClass rtcWyProgressBar = {"WyProgressBar", 0, &rtcWyNode, &rtcWyPageHint};
WyRuntimeClass rtcWyRadioButton = {"WyRadioButton", 0, &rtcWyNode, &rtcWyProgressBar};
WyRuntimeClass rtcWyRadioGroup = {"WyRadioGroup", 0, &rtcWyNode, &rtcWyRadioButton};
WyRuntimeClass rtcWyRoleNode = {"WyRoleNode", 0, &rtcWyNode, &rtcWyRadioGroup};
WyRuntimeClass rtcWyScrollBox = {"WyScrollBox", 0, &rtcWyNode, &rtcWyRoleNode};
WyRuntimeClass rtcWySlider = {"WySlider", 0, &rtcWyNode, &rtcWyScrollBox};
WyRuntimeClass rtcWyText = {"WyText", 0, &rtcWyNode, &rtcWySlider};
WyRuntimeClass rtcWyWindow = {"WyWindow", 0, &rtcWyNode, &rtcWyText};
WyRuntimeClass rtcWyListBox = {"WyListBox", 0, &rtcWyScrollBox, &rtcWyWindow};
WyRuntimeClass rtcWyPageScrollBox = {"WyPageScrollBox", 0, &rtcWyScrollBox, &rtcWyListBox};
WyRuntimeClass rtcWyTextBox = {"WyTextBox", 0, &rtcWyScrollBox, &rtcWyPageScrollBox};
WyRuntimeClass rtcWyTableBox = {"WyTableBox", 0, &rtcWyPageScrollBox, &rtcWyTextBox};
WyRuntimeClass rtcWyTableCell = {"WyTableCell", 0, &rtcWyDragNode, &rtcWyTableBox};
WyRuntimeClass rtcWyMessageBox = {"WyMessageBox", 0, &rtcWyWindow, &rtcWyTableCell};
WyRuntimeClass rtcWyTable = {"WyTable", 0, &rtcWyNode, &rtcWyMessageBox};
WyRuntimeClass rtcWyScrollTip = {"WyScrollTip", 0, &rtcWyLabel, &rtcWyTable};

// The head has to be the last record of the chain above. A record added after it needs this
// pointer moved too, or find never reaches it.
const WyRuntimeClass* WyRuntimeClass::pFirstClass = &rtcWyScrollTip;

// Climbs the base links beginning with the record itself, so a class counts as derived from
// itself. rtcWyTableBox passes rtcWyPageScrollBox, rtcWyScrollBox and rtcWyNode; a null base gives
// false, as the loop ends before comparing null.
bool WyRuntimeClass::isDerivedFrom(const WyRuntimeClass* base) const {
    for (const WyRuntimeClass* r = this; r; r = r->m_pBaseClass) {
        if (r == base) return true;
    }
    return false;
}

const WyRuntimeClass* WyRuntimeClass::find(const char* name) {
    if (!name) return nullptr;
    for (const WyRuntimeClass* r = pFirstClass; r; r = r->m_pNextClass) {
        // Compares the text, not the pointer, so the name may come from any buffer, but its case
        // must match.
        if (std::strcmp(r->m_lpszClassName, name) == 0) return r;
    }
    return nullptr;
}

bool WyRuntimeClass::setInstanceSize(WyRuntimeClass& record, uint32_t size) {
    record.m_nObjectSize = size;
    return true;
}

}  // namespace WyEngine
