// A rich-text control in a vertical scroll box: the box grows its scroll extent with the text, keeps
// the plain text it was given, passes text through an optional parser delegate (markup) and reports
// typing to an optional input delegate and to script handlers.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBoxDelegate.h"
#include "Game/src/WyTextParserDelegate.h"
#include "WyString.h"

namespace WyEngine {

class WyTextBox : public WyScrollBox, public WyTextOwner {
    WY_DECLARE_RUNTIME_CLASS(WyTextBox)

public:
    static WyTextBox* boxWithWidthHeight(unsigned width, unsigned height);
    static WyTextBox* boxWithWidthHeightFont(unsigned width, unsigned height, const char* fontName, float size);

    WyTextBox();
    ~WyTextBox() override;

    virtual WyTextParserDelegate* getParserDelegate() const { return m_pParserDelegate; }
    virtual void setParserDelegate(WyTextParserDelegate* delegate) { m_pParserDelegate = delegate; }
    virtual WyTextBoxDelegate* getInputDelegate() const { return m_pInputDelegate; }
    virtual void setInputDelegate(WyTextBoxDelegate* delegate) { m_pInputDelegate = delegate; }
    // The font is 13 x the content scale x the design width factor.
    bool initWithWidthHeight(unsigned width, unsigned height) override;
    virtual bool initWithWidthHeightFont(unsigned width, unsigned height, const char* fontName, float size);

    WyText* getTextControl() const { return m_pText; }
    const char* getText() const { return m_plainText.getData(); }
    bool getIsInputing() const;
    void stopInput();
    // A box that takes typing shows plain text: the parser delegate goes.
    void setInputEnabled(bool enabled);

    void setMaxCharCount(unsigned count);
    unsigned getMaxCharCount() const;
    unsigned getCharCount() const;
    void setKeyboardType(WyKeyboardType type);
    WyKeyboardType getKeyboardType() const;
    void setReturnKeyType(WyReturnKeyType type);
    WyReturnKeyType getReturnKeyType() const;

    void setText(const char* text, const scene2d::Color4B& colour = scene2d::Color4B(255, 255, 255, 255));
    void addText(const char* text, const scene2d::Color4B& colour = scene2d::Color4B(255, 255, 255, 255));
    void addLine(const char* text, const scene2d::Color4B& colour = scene2d::Color4B(255, 255, 255, 255));
    void clear();
    // The extent grows to the text's height; it never shrinks.
    void resetContentSize();

    void luaSetSelectorOnBeginInput(int handler);
    void luaSetSelectorOnEndInput(int handler);
    void luaSetSelectorOnInsertText(int handler);

    // The control's side of typing and link clicks.
    void onTextControlBeginInput() override;
    void onTextControlEndInput() override;
    bool onTextControlInsertText(const char* text, int length) override;
    void onTextControlLinkClicked(WyButton* button) override;
    void appendTypedText(const char* text) override;
    void replaceTypedText(const char* text) override;
    const WyString& getPlainText() const override { return m_plainText; }
    void clearPlainText() override { m_plainText = ""; }

private:
    WyTextParserDelegate* m_pParserDelegate = nullptr;
    WyTextBoxDelegate* m_pInputDelegate = nullptr;
    WyText* m_pText = nullptr;  // held by the content node
    WyHandler m_beginInput;
    WyHandler m_endInput;
    WyHandler m_insertText;
    WyString m_plainText;
};

}  // namespace WyEngine
