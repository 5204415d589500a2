#include "Items/TempBag.h"

#include <string>

void TempBagDelegate::onTempBagItemChoose(ItemEx*) {}

scene2d::RefPtr<BagNode> TempBag::s_bagNode;

TempBag::~TempBag() {
    if (s_bagNode) s_bagNode->clearBagDelegate(this);
}

bool TempBag::init(int pages, const char* text1, const char* text2, bool flag1, const ItemList& items, bool flag2) {
    if (!init()) return false;
    record("init " + std::to_string(pages) + " " + (text1 ? text1 : "") + " " + (text2 ? text2 : "") + " " +
           std::to_string(flag1) + " " + std::to_string(items.size()) + " " + std::to_string(flag2));
    return true;
}
