// The move and stand animations of roles, chosen by profession and direction. Each is a new
// autoreleased animation of the given group, drawn mirrored when the role faces right (direction
// 1), or null when the group lacks it.
#pragma once

class WyAnimation;

class Action {
public:
    enum : int {
        kDirectionRight = 1,  // faces larger x: drawn mirrored
        kStandKey = 10,       // stand frames of professions 1, 3 and 4, and of pets and followers
        kMoveKey = 20,        // walk frames of professions 1, 3 and 4, and of pets and followers
        kStandKeyTwo = 30,    // stand frames of profession 2
        kMoveKeyTwo = 40,     // walk frames of profession 2
    };

    // The frame group for a profession; 0 for any profession outside 1..4.
    static int moveKey(int profession);
    static int standKey(int profession);

    static WyAnimation* moveAction(int direction, int profession, int animationId);
    static WyAnimation* standAction(int direction, int profession, int animationId);
    static WyAnimation* getPrincessAnimationWithMove(int animationId, int direction);
    static WyAnimation* getPetAnimationWithMove(int animationId, int direction);
    static WyAnimation* getPrincessAnimationWithNomal(int animationId, int direction);
    static WyAnimation* getPetAnimationWithNomal(int animationId, int direction);
};
