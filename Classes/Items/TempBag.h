// Seam of the item picker (tag 3040): its delegate, its shared grid and the set-up the item control
// hands it. The picker itself comes with its own work.
#pragma once
#include "Items/BagNode.h"
#include "Items/ItemCtrl.h"
#include "Items/RecordingWindow.h"
#include "scene2d/RefPtr.h"

class TempBagDelegate {
public:
    virtual void onTempBagItemChoose(ItemEx* item);

protected:
    ~TempBagDelegate() = default;
};

class TempBag : public RecordingWindow, public BagNodeDelegate {
public:
    enum : int { kWindowTag = 3040 };
    // The picker's grid, shared by every opening; ItemCtrl lets it go.
    static scene2d::RefPtr<BagNode> s_bagNode;

    TempBag() : RecordingWindow(kWindowTag) {}
    ~TempBag() override;

    // The picker's page count, two texts, two flags and the items to choose from; false without its window.
    bool init(int pages, const char* text1, const char* text2, bool flag1, const ItemList& items, bool flag2);
    using RecordingWindow::init;
    void setDelegate(TempBagDelegate* delegate) { m_pDelegate = delegate; }
    TempBagDelegate* getDelegate() const { return m_pDelegate; }

private:
    TempBagDelegate* m_pDelegate = nullptr;
};
