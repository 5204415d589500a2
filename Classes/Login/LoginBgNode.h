// The login window's background: two pictures side by side scrolling right without end, 2 points a
// frame; the one that leaves on the right comes back on the left of the other.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyImage;
}  // namespace WyEngine

class LoginBgNode : public WyEngine::WyNode {
public:
    static constexpr const char* kImageA = "img/loginBg00.jpg";
    static constexpr const char* kImageB = "img/loginBg01.jpg";
    static constexpr float kStep = 2.0f;  // points a frame

    // New, initialised and autoreleased; null when either picture is missing.
    static LoginBgNode* getLoginBgNode();

    bool init() override;
    // (Re)starts the per-frame scroll.
    void runScreenAction();
    void update(float dt) override;

    WyEngine::WyImage* imageA() const { return m_a.get(); }
    WyEngine::WyImage* imageB() const { return m_b.get(); }

private:
    scene2d::RefPtr<WyEngine::WyImage> m_a, m_b;
};
