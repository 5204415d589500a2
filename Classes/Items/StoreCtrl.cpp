#include "Items/StoreCtrl.h"

bool StoreCtrl::init() { return true; }
