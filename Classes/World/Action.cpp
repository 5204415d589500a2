/*
 * Turns a role's profession and direction into an animation request. The profession picks the
 * frame key, or a fixed key is used for pets and princesses, and make asks the factory for that
 * key and applies the mirroring. For example, moveAction with direction 1 and profession 2 asks
 * for key 40 and mirrors the result.
 */
#include "World/Action.h"

#include "WyAnimation.h"
#include "WyAnimationFactory.h"

namespace {

WyAnimation* make(int animationId, int key, int direction) {
    WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationById(animationId, key);
    // Tested for null first, since the factory may lack the key; directions other than 1 keep the
    // frames as drawn.
    if (animation && direction == Action::kDirectionRight) animation->setMirror(true);
    return animation;
}

}  // namespace

int Action::moveKey(int profession) {
    switch (profession) {
        case 1:
        case 3:
        case 4:
            return kMoveKey;
        case 2:
            return kMoveKeyTwo;
        default:
            // An unknown profession still reaches the factory, with key 0.
            return 0;
    }
}

int Action::standKey(int profession) {
    switch (profession) {
        case 1:
        case 3:
        case 4:
            return kStandKey;
        case 2:
            return kStandKeyTwo;
        default:
            return 0;
    }
}

WyAnimation* Action::moveAction(int direction, int profession, int animationId) {
    return make(animationId, moveKey(profession), direction);
}

WyAnimation* Action::standAction(int direction, int profession, int animationId) {
    return make(animationId, standKey(profession), direction);
}

WyAnimation* Action::getPrincessAnimationWithMove(int animationId, int direction) {
    return make(animationId, kMoveKey, direction);
}

WyAnimation* Action::getPetAnimationWithMove(int animationId, int direction) {
    return make(animationId, kMoveKey, direction);
}

WyAnimation* Action::getPrincessAnimationWithNomal(int animationId, int direction) {
    return make(animationId, kStandKey, direction);
}

WyAnimation* Action::getPetAnimationWithNomal(int animationId, int direction) {
    return make(animationId, kStandKey, direction);
}
