// The client's OK/return dialog. Local callers set a text and what OK (and maybe return) runs;
// scripts add a handler for OK. A server confirmation (message 1605) shows the server's text and
// sends the reply the record prescribes. The dialog is a node on the running scene's UI node.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/src/WyHandler.h"
#include "Game/src/WyWindow.h"
#include "WyString.h"

class WyDataTransStream;

namespace WyEngine {
class WyButton;
class WyTextBox;
}  // namespace WyEngine

// The server's confirmation: the question and the reply that each button sends.
struct __stTwiceAffirm_Type {
    WyString text;
    int16_t replyMsgId = 0;  // sent as an unsigned message id
    int16_t replyAction = 0;
    uint8_t kind = 0;
    std::vector<int32_t> values;

    bool failed = false;

    __stTwiceAffirm_Type() = default;
    // A record cut short (values included) is failed.
    explicit __stTwiceAffirm_Type(WyDataTransStream* stream);
};

class ConfirmationWindow : public WyEngine::WyWindow {
public:
    static constexpr const char* kNormalImage = "img/itemViewNormalBtn.png";
    static constexpr const char* kPressedImage = "img/itemViewClickBtn.png";
    static constexpr float kTitleFontSize = 15;

    // Autoreleased and initialised; null when init fails.
    static ConfirmationWindow* getConfirmationWindow();
    // Forgets every open dialog's selectors that target `target`: an owner going away calls it.
    static void clearSelectorsOfTarget(scene2d::Ref* target);

    ConfirmationWindow();
    ~ConfirmationWindow() override;

    // False when the window cannot be made or a button picture is missing.
    bool init() override;

    // Three blanks, then the text, in white.
    void setText(const char* text);
    // The text last set, without the blanks.
    const std::string& getText() const { return m_text; }
    void setSureSelector(scene2d::Ref* target, scene2d::NodeFn selector) { m_sure.setSelector(target, selector); }
    void setReturnSelector(scene2d::Ref* target, scene2d::NodeFn selector) { m_return.setSelector(target, selector); }
    // Runs after the sure selector with the OK button's tag and the dialog's four-byte content.
    void luaOnClickSureSelector(int handler) { m_sure.setScriptHandler(handler); }
    // The server's confirmation read from the stream; a cut record leaves none.
    virtual void setTwiceAffirm(WyDataTransStream* stream);
    const __stTwiceAffirm_Type* getTwiceAffirm() const { return m_pTwiceAffirm.get(); }
    // Onto the running scene's UI node, when a scene runs.
    void addToCurScene();
    void setBtnSureTitle(const char* text);
    void setBtnReturnTitle(const char* text);

    void onClickSure(scene2d::Node* button);
    void onClickReturn(scene2d::Node* button);
    void sendSureData();
    void sendReturnData();

    WyEngine::WyButton* getSureButton() const { return m_pSureButton; }
    WyEngine::WyButton* getReturnButton() const { return m_pReturnButton; }
    WyEngine::WyTextBox* getTextBox() const { return m_pTextBox; }
    int getSureHandler() const { return m_sure.getScriptHandler(); }

private:
    void sendReply(uint8_t kind);
    void leaveScene();
    int32_t scriptContentId() const;

    WyEngine::WyHandler m_sure;    // selector, then the script handler (tag, content)
    WyEngine::WyHandler m_return;  // selector only
    std::unique_ptr<__stTwiceAffirm_Type> m_pTwiceAffirm;
    std::string m_text;
    // Children of the dialog, which holds them.
    WyEngine::WyButton* m_pSureButton = nullptr;
    WyEngine::WyButton* m_pReturnButton = nullptr;
    WyEngine::WyTextBox* m_pTextBox = nullptr;
};
