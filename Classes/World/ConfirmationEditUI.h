// A modal one-field dialog with a title and "sure" and "return" buttons. It rises above the soft
// keyboard while its field takes input; "sure" reports to a selector and a script handler, and both
// buttons close it.
#pragma once
#include "Game/src/WyEdit.h"
#include "Game/src/WyHandler.h"
#include "Game/src/WyWindow.h"
#include "WyString.h"

class ConfirmationEditUI : public WyEngine::WyWindow, public WyEngine::WyEditDelegate {
public:
    // How far the dialog rises, in engine points, and how long a move takes.
    static constexpr float kRise = 120;
    static constexpr float kMoveDuration = 0.2f;
    static constexpr const char* kNormalImage = "img/itemViewNormalBtn.png";
    static constexpr const char* kPressedImage = "img/itemViewClickBtn.png";
    enum : int {
        kMoveActionTag = 0x6d6f7665,  // the rise or the return to the centre
    };

    // Autoreleased after initUI; null when that fails.
    static ConfirmationEditUI* getConfirmationEditUI(const WyString& title, const WyString& placeholder, bool password,
                                                     int maxChars, int minChars, const WyString& sureText,
                                                     const WyString& returnText);

    ConfirmationEditUI();
    ~ConfirmationEditUI() override;

    // False without the field or the button images.
    bool initUI(const WyString& title, const WyString& placeholder, bool password, int maxChars, int minChars,
                const WyString& sureText, const WyString& returnText);

    WyEngine::WyEdit* getEdit() const { return m_pEdit; }
    // The field's text; empty without a field.
    WyString getText() const;
    void setSureSelector(scene2d::Ref* target, scene2d::NodeFn selector) { m_sure.setSelector(target, selector); }
    // Runs with the dialog's tag after the sure selector.
    void luaOnClickSure(int handler) { m_sure.setScriptHandler(handler); }
    int getSureHandler() const { return m_sure.getScriptHandler(); }
    // Onto the running scene's UI node; nothing without a scene.
    void addToCurScene();

    void onClickSure(scene2d::Node* button);
    void onClickReturn(scene2d::Node* button);
    // A touch on the dialog while the field takes input puts the keyboard away.
    void onWindowTouched(scene2d::Node* window);

    void onEditBeginInput(WyEngine::WyEdit* edit) override;
    void onEditEndInput(WyEngine::WyEdit* edit) override;

    WyEngine::WyButton* getSureButton() const { return m_pSureButton; }
    WyEngine::WyButton* getReturnButton() const { return m_pReturnButton; }

private:
    void moveTo(const scene2d::Point& position);

    WyEngine::WyHandler m_sure;
    // Children of the dialog, which holds them.
    WyEngine::WyEdit* m_pEdit = nullptr;
    WyEngine::WyButton* m_pSureButton = nullptr;
    WyEngine::WyButton* m_pReturnButton = nullptr;
};
