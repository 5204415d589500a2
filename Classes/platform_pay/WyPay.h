// The platform account and payment facade. No such service exists in this build: its operations do
// nothing, so callers keep working. Made on first use, purged by finalization.
#pragma once
#include "scene2d/Ref.h"

class WyPay : public scene2d::Ref {
public:
    static WyPay* _singleton;
    static WyPay* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    WyPay();
    ~WyPay() override;

    void OpenUrl(const char* url);
};
