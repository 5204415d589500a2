/*
 * Sends the request to mute a player by name; the stream's field order and integer widths are the
 * message's layout.
 */
#include "Social/SynMessageProcessor.h"

#include <cstdint>

#include "World/Hero.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyString.h"

void SynMessageProcessor::prohibitTalk(const char* name) {
    WyDataTransStream stream(kMsgSyndicate);
    stream << int16_t(kProhibitTalk) << int32_t(Hero::getSingleton()->getID()) << WyString(name ? name : "");
    WyDataTransThread::getInstance()->transData(&stream);
}
