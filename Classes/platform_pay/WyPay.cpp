#include "platform_pay/WyPay.h"

#include "World/PurgeSingleton.h"

WyPay* WyPay::_singleton = nullptr;

WyPay* WyPay::getSingleton() {
    if (!_singleton) _singleton = new WyPay();
    return _singleton;
}

void WyPay::purgeSingleton() { purgeRefSingleton(_singleton); }

WyPay::WyPay() = default;

WyPay::~WyPay() {
    if (_singleton == this) _singleton = nullptr;
}

void WyPay::OpenUrl(const char*) {}
