// What a text box hands its text to when markup turns the text into items (runs, images, links),
// and where its link buttons report their clicks. Every operation does nothing by default.
#pragma once

namespace WyEngine {

class WyButton;
class WyTextBox;

class WyTextParserDelegate {
public:
    virtual ~WyTextParserDelegate() = default;
    virtual void setText(WyTextBox* box, const char* text) { (void)box, (void)text; }
    virtual void addText(WyTextBox* box, const char* text) { (void)box, (void)text; }
    virtual void addLine(WyTextBox* box, const char* text) { (void)box, (void)text; }
    virtual void onScriptButtonClicked(WyButton* button) { (void)button; }
};

// The game's shared markup parser lives above the toolkit; the layer that owns it installs a source
// here. Without a source the toolkit's boxes that want it get none and show their text as it is.
using SharedTextParserSource = WyTextParserDelegate* (*)();
void setSharedTextParserSource(SharedTextParserSource source);
WyTextParserDelegate* getSharedTextParser();

}  // namespace WyEngine
