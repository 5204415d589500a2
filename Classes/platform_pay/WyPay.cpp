/*
 * Empty bodies that let login, payment and account calls link and return at once. IsLogin reports
 * false and leaves its platform reference unwritten, so callers must set that variable beforehand.
 */
#include "platform_pay/WyPay.h"

void WyPay::login(bool) {}
bool WyPay::IsLogin(const char*, const char*, int&) { return false; }
void WyPay::init() {}
void WyPay::OnPay(const char*, const char*, const char*, int, int) {}
void WyPay::OpenUrl(const char*) {}
void WyPay::enterUserCenter() {}
void WyPay::onMaoPaoLogin(int) {}
void WyPay::onClick91PayButton(int, int) {}
void WyPay::onClickRecharge91Beans() {}
void WyPay::logout() {}
void WyPay::EnterGame(const char*, const char*, int) {}
void WyPay::OnPayFinish(int, int, const char*, const char*) {}
void WyPay::Open91PayWnd(long) {}
