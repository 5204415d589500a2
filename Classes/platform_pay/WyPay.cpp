#include "platform_pay/WyPay.h"

void WyPay::OpenUrl(const char*) {}
void WyPay::login(bool) {}
