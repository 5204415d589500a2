// The one-line text entry: shows its text (or one mask character per character) as a rendered
// texture, opens the soft keyboard when tapped, counts characters in UTF-8 and keeps the text
// between a minimum and a maximum count.
#pragma once
#include <cstdint>

#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyTextInput.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"
#include "scene2d/TextInput.h"

namespace scene2d {
class Texture2D;
}

namespace WyEngine {

class WyEdit;

// Told of input beginning, ending and arriving; not retained by the field.
class WyEditDelegate {
public:
    virtual ~WyEditDelegate() = default;
    virtual void onEditBeginInput(WyEdit* edit) { (void)edit; }
    virtual void onEditEndInput(WyEdit* edit) { (void)edit; }
    // True rejects the text.
    virtual bool onEditInsertText(WyEdit* edit, const char* text, int length) {
        (void)edit, (void)text, (void)length;
        return false;
    }
};

// UTF-8 characters of a zero-terminated text: the bytes not of the form 10xxxxxx. 0 for null.
unsigned _calcCharCount(const char* text);

class WyEdit : public WyNode, public scene2d::TextInputDelegate {
    WY_DECLARE_RUNTIME_CLASS(WyEdit)

public:
    static constexpr float kCaretInterval = 0.5f;
    // Inside a scroll container a press ends when the clip rectangle moves further than this.
    static constexpr float kScrollSlop = 10.0f;

    static WyEdit* edit();
    static WyEdit* editWithFont(const char* font, float size);

    WyEdit();
    ~WyEdit() override;

    virtual WyEditDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(WyEditDelegate* delegate) { m_pDelegate = delegate; }
    virtual unsigned getCharCount() const { return m_nCharCount; }
    virtual unsigned getMaxCharCount() const { return m_nMaxCharCount; }
    virtual void setMaxCharCount(unsigned count) { m_nMaxCharCount = count; }
    virtual unsigned getMinCharCount() const { return m_nMinCharCount; }
    virtual void setMinCharCount(unsigned count) { m_nMinCharCount = count; }
    virtual bool getIsPasswordText() const { return m_bPassword; }
    virtual void setIsPasswordText(bool password) { m_bPassword = password; }
    virtual bool getIsNumberText() const { return m_bNumberOnly; }
    virtual void setIsNumberText(bool numberOnly) { m_bNumberOnly = numberOnly; }
    virtual const scene2d::Color4B& getBottomColor() const { return m_bottomColor; }
    virtual void setBottomColor(const scene2d::Color4B& colour) { m_bottomColor = colour; }
    virtual const scene2d::Color4B& getFontColor() const { return m_fontColor; }
    virtual void setFontColor(const scene2d::Color4B& colour) { m_fontColor = colour; }
    virtual WyKeyboardType getKeyboardType() const { return m_keyboardType; }
    virtual void setKeyboardType(WyKeyboardType type) { m_keyboardType = type; }
    virtual WyReturnKeyType getReturnKeyType() const { return m_returnKeyType; }
    virtual void setReturnKeyType(WyReturnKeyType type) { m_returnKeyType = type; }
    // The font size is truncated to a byte; the mask texture is "*" in that font and size.
    virtual bool initWithFont(const char* font, float size);
    virtual const char* getContentText() const { return m_contentText.getData(); }

    // Text input: attach and detach are refused while s_can_detach_input is false.
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    bool attachWithIME() override;
    bool detachWithIME() override;
    // The first `length` bytes of the text that are there (none for a negative length).
    void insertText(const char* text, int length) override;
    void deleteBackward() override;

    bool init() override;
    // Not limited by the maximum; a null text or the current text does nothing.
    void setContentText(const char* text);
    void setPlaceHolder(const char* text);
    bool getIsInputing() const { return m_bInputting; }

    void luaSetSelectorOnBeginInput(int handler) { m_beginInput.setScriptHandler(handler); }
    void luaSetSelectorOnEndInput(int handler) { m_endInput.setScriptHandler(handler); }
    void luaSetSelectorOnInsertText(int handler) { m_insertText.setScriptHandler(handler); }

    void visibleFocus(float dt);

    void draw() override;
    void visit() override;
    void onEnter() override;
    void registerWithTouchDispatcher() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;

    // What a test or the scroll container around the field may look at.
    scene2d::Texture2D* getContentTexture() const { return m_pContentTexture.get(); }
    scene2d::Texture2D* getPlaceHolderTexture() const { return m_pPlaceHolderTexture.get(); }
    scene2d::Texture2D* getMaskTexture() const { return m_pMaskTexture.get(); }
    const char* getFontName() const { return m_fontName.getData(); }
    unsigned getFontSize() const { return m_nFontSize; }
    bool isCaretShown() const { return m_bCaretPhase; }
    bool isPressed() const { return m_bPressed; }
    int getBeginInputHandler() const { return m_beginInput.getScriptHandler(); }
    int getEndInputHandler() const { return m_endInput.getScriptHandler(); }
    int getInsertTextHandler() const { return m_insertText.getScriptHandler(); }

private:
    bool touchInside(scene2d::Touch* touch) const;

    WyEditDelegate* m_pDelegate = nullptr;
    uint32_t m_nCharCount = 0;
    uint32_t m_nMaxCharCount = 1000;
    uint32_t m_nMinCharCount = 0;
    bool m_bPassword = false;
    bool m_bNumberOnly = false;
    scene2d::Color4B m_bottomColor{255, 255, 255, 255};
    scene2d::Color4B m_fontColor{0, 0, 0, 255};
    WyKeyboardType m_keyboardType = WyKeyboardTypeDefault;
    WyReturnKeyType m_returnKeyType = WyReturnKeyDefault;
    scene2d::RefPtr<scene2d::Texture2D> m_pContentTexture;
    scene2d::RefPtr<scene2d::Texture2D> m_pPlaceHolderTexture;
    scene2d::RefPtr<scene2d::Texture2D> m_pMaskTexture;
    WyString m_contentText;
    WyString m_fontName{"MarkerFelt-Wide"};
    uint8_t m_nFontSize = 20;
    bool m_bInputting = false;
    bool m_bCaretPhase = false;
    bool m_bPressed = false;
    WyHandler m_beginInput;
    WyHandler m_endInput;
    WyHandler m_insertText;
    scene2d::Point m_pressClipOrigin;
};

}  // namespace WyEngine
