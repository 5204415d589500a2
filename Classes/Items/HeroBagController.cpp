#include "Items/HeroBagController.h"

scene2d::RefPtr<BagNode> HeroBagController::s_bagNode;

HeroBagController::~HeroBagController() {
    if (s_bagNode) s_bagNode->clearBagDelegate(this);
}
