// The rich-text control: text runs, inline images and link buttons flow left to right at a fixed
// width and wrap between glyph pieces, growing downwards from the node's origin. It also takes
// typing from the soft keyboard. Layout works in pixels (points x the content scale factor).
#pragma once
#include <vector>

#include "Game/src/WyNode.h"
#include "Game/src/WyTextInput.h"
#include "WyString.h"
#include "WyTexture2D.h"
#include "scene2d/Array.h"
#include "scene2d/Node.h"
#include "scene2d/RefPtr.h"
#include "scene2d/TextInput.h"
#include "scene2d/TextureAtlas.h"

namespace WyEngine {

class WyButton;
struct stringObj;

// The glyph quads of one text run, all on the run's rendered texture, drawn in one batch.
class WyTextAtlas : public scene2d::Node {
public:
    static constexpr int kInitialCapacity = 29;

    WyTextAtlas();
    ~WyTextAtlas() override;

    // Renders the text; false for a null text or font and for a text that gives no pieces.
    bool initWithString(const char* text, const char* fontName, float size);
    // The rendered texture's size in pixels; (0, 0) before a successful init.
    scene2d::Size atlasSize() const;
    int quadCount() const;
    int quadCapacity() const;
    // Appends the quad, doubling the room when it is full.
    void addQuad(const scene2d::Quad& quad);
    const scene2d::Quad* getQuad(int index) const;
    const std::vector<WyGlyphPiece>& getPieces() const { return m_pieces; }
    // The quads are in node pixels; they are drawn scaled to points.
    void draw() override;

private:
    std::vector<WyGlyphPiece> m_pieces;
    scene2d::RefPtr<scene2d::TextureAtlas> m_pAtlas;
};

// What a text control asks of the text box that holds it: the box's half of typing (its delegate
// and script handlers, its plain text) and of link clicks (its parser delegate).
class WyTextOwner {
public:
    virtual ~WyTextOwner() = default;
    virtual void onTextControlBeginInput() = 0;
    virtual void onTextControlEndInput() = 0;
    // The insert-text handler, then the input delegate; true when the delegate refuses the text.
    virtual bool onTextControlInsertText(const char* text, int length) = 0;
    virtual void onTextControlLinkClicked(WyButton* button) = 0;
    // Typed text goes through the box's addText and setText, in white.
    virtual void appendTypedText(const char* text) = 0;
    virtual void replaceTypedText(const char* text) = 0;
    virtual const WyString& getPlainText() const = 0;
    virtual void clearPlainText() = 0;
};

class WyText : public WyNode, public scene2d::TextInputDelegate {
    WY_DECLARE_RUNTIME_CLASS(WyText)

public:
    static constexpr unsigned kDefaultMaxCharCount = 10000;
    static constexpr float kCaretInterval = 0.5f;
    // A press on the control ends when its scroll container moves further than this.
    static constexpr float kScrollSlop = 10.0f;

    static WyText* text();
    static WyText* textWithWidth(unsigned width);
    static WyText* textWithWidthFont(unsigned width, const char* fontName, float size);

    WyText();
    ~WyText() override;

    virtual unsigned getMaxCharCount() const { return m_nMaxCharCount; }
    virtual void setMaxCharCount(unsigned count) { m_nMaxCharCount = count; }
    virtual unsigned getCharCount() const { return m_nCharCount; }
    virtual WyKeyboardType getKeyboardType() const { return m_keyboardType; }
    virtual void setKeyboardType(WyKeyboardType type) { m_keyboardType = type; }
    virtual WyReturnKeyType getReturnKeyType() const { return m_returnKeyType; }
    virtual void setReturnKeyType(WyReturnKeyType type) { m_returnKeyType = type; }
    // The engine window's width.
    bool init() override;
    virtual bool initWithWidth(unsigned width);
    virtual bool initWithWidthFont(unsigned width, const char* fontName, float size);
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    bool attachWithIME() override;
    bool detachWithIME() override;
    // The first `length` bytes that are there: a length past the text stops at its end, a negative
    // one takes none.
    void insertText(const char* text, int length) override;
    void deleteBackward() override;

    void addNormalText(const char* text, const scene2d::Color4B& colour);
    void addNormalImage(const char* image);
    void addNormalImage(const char* image, const scene2d::Rect& rect);
    // Each link button keeps a copy of `size` bytes of the record as its script content.
    void addImageButton(const char* image, const void* record, unsigned size);
    void addImageButton(const char* image, const scene2d::Rect& rect, const void* record, unsigned size);
    void addTextButton(const char* text, const scene2d::Color4B& colour, const void* record, unsigned size);
    // The whole link record a button carries, or null when its content is shorter than one.
    static const stringObj* getLinkRecord(const WyNode* button);

    void clear();
    // Line height plus the lines above it, in points.
    unsigned getTextHeight() const;
    // Starts a new line when an item `widthPx` wide no longer fits on this one.
    void adjustmentFocusWithWidth(float widthPx);

    void setIsTouchEnabled(bool enabled) override;
    void onButtonClicked(scene2d::Node* button);

    void draw() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;

    void setOwnerBox(WyTextOwner* owner) { m_pOwnerBox = owner; }
    WyTextOwner* getOwnerBox() const { return m_pOwnerBox; }
    const WyString& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fFontSize; }
    unsigned getWidth() const { return m_nWidth; }
    unsigned getLineHeight() const { return m_nLineHeight; }
    const scene2d::Point& getPen() const { return m_pen; }
    scene2d::Array* getRuns() const { return m_pRuns.get(); }
    bool isInputting() const { return m_bInputting; }
    bool isPressed() const { return m_bPressed; }
    bool getCaretPhase() const { return m_bCaretPhase; }

private:
    void toggleCaret(float dt);
    void newLine();
    void growLineHeight(float heightPx);
    void placeItem(WyNode* item, float widthPx, float heightPx);
    void addLinkButton(WyButton* button, const void* record, unsigned size);

    unsigned m_nMaxCharCount = kDefaultMaxCharCount;
    unsigned m_nCharCount = 0;
    WyKeyboardType m_keyboardType = WyKeyboardTypeDefault;
    WyReturnKeyType m_returnKeyType = WyReturnKeyDefault;
    WyString m_fontName;
    float m_fFontSize = 0;
    unsigned m_nLineHeight = 0;
    unsigned m_nWidth = 0;
    scene2d::Point m_pen;
    scene2d::Point m_pressClipOrigin;
    scene2d::RefPtr<scene2d::Array> m_pRuns;
    WyTextOwner* m_pOwnerBox = nullptr;
    bool m_bPressed = false;
    bool m_bInputting = false;
    bool m_bCaretPhase = false;
};

}  // namespace WyEngine
