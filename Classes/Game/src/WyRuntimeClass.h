// Run-time class records of the toolkit's widget classes: name, instance size, base record and the
// link of the list of all records, so code can ask what kind of widget a node is without RTTI.
#pragma once
#include <cstdint>

namespace WyEngine {

struct WyRuntimeClass {
    const char* m_lpszClassName;
    uint32_t m_nObjectSize;  // set by the class's own source file
    const WyRuntimeClass* m_pBaseClass;
    const WyRuntimeClass* m_pNextClass;

    // Head of the list of every record.
    static const WyRuntimeClass* pFirstClass;

    // True when this record or one of its bases is `base` (pointer identity).
    bool isDerivedFrom(const WyRuntimeClass* base) const;
    // The record with the name, or null.
    static const WyRuntimeClass* find(const char* name);
    // Called once by each class's source file; returns true so it can initialise a static.
    static bool setInstanceSize(WyRuntimeClass& record, uint32_t size);
};

// The records. The base links are part of the toolkit's contract and are not always the C++ bases:
// WyTable's record has WyNode as base though the class derives from WyDragNode, and WyScrollTip's
// has WyLabel though the class derives from WyTextBox.
extern WyRuntimeClass rtcWyNode;
extern WyRuntimeClass rtcWyAnimationNode;
extern WyRuntimeClass rtcWyButton;
extern WyRuntimeClass rtcWyCheckBox;
extern WyRuntimeClass rtcWyDragNode;
extern WyRuntimeClass rtcWyEdit;
extern WyRuntimeClass rtcWyImage;
extern WyRuntimeClass rtcWyLabel;
extern WyRuntimeClass rtcWyMultiPage;
extern WyRuntimeClass rtcWyPageHint;
extern WyRuntimeClass rtcWyProgressBar;
extern WyRuntimeClass rtcWyRadioButton;
extern WyRuntimeClass rtcWyRadioGroup;
extern WyRuntimeClass rtcWyRoleNode;
extern WyRuntimeClass rtcWyScrollBox;
extern WyRuntimeClass rtcWySlider;
extern WyRuntimeClass rtcWyText;
extern WyRuntimeClass rtcWyWindow;
extern WyRuntimeClass rtcWyListBox;
extern WyRuntimeClass rtcWyPageScrollBox;
extern WyRuntimeClass rtcWyTextBox;
extern WyRuntimeClass rtcWyTableBox;
extern WyRuntimeClass rtcWyTableCell;
extern WyRuntimeClass rtcWyMessageBox;
extern WyRuntimeClass rtcWyTable;
extern WyRuntimeClass rtcWyScrollTip;

constexpr int kRuntimeClassCount = 26;

}  // namespace WyEngine

// In a widget class that has its own record: `static WyRuntimeClass& classWyButton;` and the
// getRuntimeClass override.
#define WY_DECLARE_RUNTIME_CLASS(name)              \
public:                                             \
    static ::WyEngine::WyRuntimeClass& class##name; \
    const ::WyEngine::WyRuntimeClass* getRuntimeClass() const override;

// In the class's source file, inside namespace WyEngine.
#define WY_IMPLEMENT_RUNTIME_CLASS(name)                                                                         \
    ::WyEngine::WyRuntimeClass& name::class##name = ::WyEngine::rtc##name;                                       \
    static const bool s_runtimeSize##name =                                                                      \
        ::WyEngine::WyRuntimeClass::setInstanceSize(::WyEngine::rtc##name, static_cast<uint32_t>(sizeof(name))); \
    const ::WyEngine::WyRuntimeClass* name::getRuntimeClass() const { return &class##name; }
