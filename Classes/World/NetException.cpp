/*
 * Returns the player to the main menu when the game connection is interrupted, through a selector
 * that the constructor binds on the connection thread object.
 */
#include "World/NetException.h"

#include "Game/src/LanguageTextParser.h"
#include "Update/UpdateProcessor.h"
#include "World/ReturnMainMenu.h"
#include "WyDataTransThread.h"

NetException* NetException::_singleton = nullptr;

NetException* NetException::getSingleton() {
    if (!_singleton) _singleton = new NetException();
    return _singleton;
}

NetException::NetException() {
    WyDataTransThread::getInstance()->setSelectorOnInterrupt(this, S2D_OBJFN(NetException::onNetDisconnect));
}

NetException::~NetException() {
    if (_singleton == this) _singleton = nullptr;
    // Unbinds the selector, so the connection keeps no callback into a destroyed object.
    WyDataTransThread::getInstance()->setSelectorOnInterrupt(nullptr, nullptr);
}

void NetException::onNetDisconnect(scene2d::Ref*) {
    if (!UpdateProcessor::getInstance()->isPreLoadingOver()) return;
    returnMainMenu(LanguageTextParser::getSingleton()->valueOfKey("net disconnect"));
}
