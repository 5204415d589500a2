// The map-information bar: a button with the map's name and the hero's cell; pressing it runs the
// script's "createMap", except for a team member following its leader.
#pragma once
#include "Game/src/WyNode.h"
#include "Script/ScriptGlobals.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyButton;
class WyLabel;
}  // namespace WyEngine

class MapInfoNode : public WyEngine::WyNode {
public:
    static constexpr const char* kBarImage = "mainInterface/mapInfoBar.png";
    static constexpr const char* kMapScript = ScriptGlobals::createMap;
    enum : int { kFontSize = 10 };

    // Autoreleased and initialised; null when init fails.
    static MapInfoNode* mapInfoNode();
    // False when the bar picture is missing.
    bool init() override;

    virtual void setMapInfo(const char* text);
    // "x,y".
    virtual void setPos(int x, int y);
    void onMapInterFaceClicked(scene2d::Node* button);

    WyEngine::WyButton* getButton() const { return m_pButton.get(); }
    WyEngine::WyLabel* getNameLabel() const { return m_pName.get(); }
    WyEngine::WyLabel* getPosLabel() const { return m_pPos.get(); }

private:
    scene2d::RefPtr<WyEngine::WyButton> m_pButton;
    scene2d::RefPtr<WyEngine::WyLabel> m_pName;
    scene2d::RefPtr<WyEngine::WyLabel> m_pPos;
};
