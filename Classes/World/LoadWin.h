// The load window (tag 1024) the game scene shows while a map loads: a black screen with the load
// picture, the server's help text (1037), a bar filling over 4.6 s and the load message.
#pragma once
#include "Game/src/WyWindow.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class WyDataTransStream;

namespace WyEngine {
class WyImage;
class WyTextBox;
}  // namespace WyEngine

class LoadWin : public WyEngine::WyWindow {
public:
    enum : int {
        kMsgHelpInfo = 1037,
        kTicksToFull = 450,  // the counter's end; it grows by 10 a tick
        kTickStep = 10,
        kTextWidth = 200,  // design units
        kTextHeight = 50,
    };
    static constexpr float kTickInterval = 0.1f;
    static constexpr const char* kPicture = "img/loadImg.jpg";
    static constexpr const char* kBarBottom = "img/loadBarBottom.png";
    static constexpr const char* kBar = "img/loadBar.png";
    static constexpr const char* kMessage = "img/loadMsg.png";

    // Autoreleased and initialised; null when init fails.
    static LoadWin* loadWin();

    // Registers 1037; the destructor takes it back.
    LoadWin();
    ~LoadWin() override;

    // True only when every picture exists.
    bool init() override;
    // 1037: u8 (not used), the help text; a cut record or an empty text keeps the shown one.
    void processStageHelpInfo(WyDataTransStream* stream);
    void onProgressTick(float dt);

    int getCounter() const { return m_nCounter; }
    float getFullWidth() const { return m_fFullWidth; }
    WyEngine::WyImage* getBar() const { return m_pBar.get(); }
    WyEngine::WyTextBox* getHelpBox() const { return m_pHelp.get(); }
    const WyString& getHelpText() const { return m_helpText; }

private:
    scene2d::RefPtr<WyEngine::WyTextBox> m_pHelp;
    scene2d::RefPtr<WyEngine::WyImage> m_pBar;
    WyString m_barPath;
    WyString m_helpText;
    float m_fFullWidth = 0;
    float m_fBarHeight = 0;
    int m_nCounter = 0;
};
