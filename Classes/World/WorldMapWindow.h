// The world map (tag 1003): the world-map picture over the whole window with a dot for every area
// of the server's list (1618), a marker on the hero's area and a close button. A dot asks the game
// server for the travel window of its area. While visible it takes every touch.
#pragma once
#include "Game/src/WyWindow.h"

class WorldMapWindow : public WyEngine::WyWindow {
public:
    enum : int {
        kTag = 1003,
        kMapImageTag = 1003,
        kMarkerAnimation = 7140,
        kMarkerGroup = 1,
        kAreaOffset = 100,    // a dot's area id is the map area + 100
        kTravelWindow = 211,  // the script window a dot asks for
        kCloseSize = 60,      // design units
        kCloseY = 420,        // design units
        kMarkerRise = 35,     // design units above the dot
    };
    static constexpr float kDotTouchScale = 2.5f;
    static constexpr const char* kMapImage = "img/worldMap.png";
    static constexpr const char* kDotImage = "img/roundDot.png";
    static constexpr const char* kDotSelectedImage = "img/roundDotSelect.png";

    // Fails without the server's list, a running scene or one of the three pictures.
    bool init() override;

    void onMapPosBtnClicked(scene2d::Node* button);
    void onCloseBtnClicked(scene2d::Node* button);
};
