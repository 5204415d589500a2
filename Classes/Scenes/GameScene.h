// Seam of the scene of play: a game scene that closes its plain windows and answers where the
// guide pointer goes. The bars, the buttons, the markers and the map message come with the game
// scene's own work; until then every bar lookup is null.
#pragma once
#include "Game/src/WyBaseScene.h"

namespace scene2d {
class Node;
}  // namespace scene2d

class GameScene : public WyEngine::WyBaseScene {
public:
    enum : int {
        SceneTagGame = 2,
        UITagTaskFindRoad = 1030,  // the task find-road panel, kept by clearWyWindow
    };

    // Autoreleased and initialised; null when init fails.
    static GameScene* node();

    // Closes every window on the UI node but the task find-road panel, from the last child to the
    // first: through the window stack when it holds a controller with the window's tag, else by
    // taking it off its parent.
    void clearWyWindow();

    // The nodes the guide pointer goes to, null while missing: the main interface strip's button
    // with the tag (its switch button while it is collapsed), the hero bar's portrait button, the
    // map bar's button and the VIP button.
    virtual scene2d::Node* getInterFaceButton(int tag);
    virtual scene2d::Node* getFacePortraitButton();
    virtual scene2d::Node* getMapInfoButton();
    virtual scene2d::Node* getVipButton();

    // Hides the navigation marker; shows or hides the team shortcut. Each writes one log line until
    // the marker and the shortcut are built.
    virtual void removeFindRoadImgFlag();
    virtual void showTeamShortCut();
};
