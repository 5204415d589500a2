#include "Social/SystemSetFile.h"

#include <string>

#include "Game/src/TraceLog.h"
#include "Social/SystemSet.h"
#include "Social/TeamSystem.h"
#include "WyInputStream.h"
#include "WyPath.h"

void getSystemSet() {
    const std::string path = std::string(WyPath::getInstance()->getWritableDirectory()) + kSystemSetFile;
    WyInputStream* in = WyInputStream::streamWithFile(path.c_str());
    if (!in) return;
    if (in->getSize() == 0) {
        in->release();
        return;
    }
    int values[kSystemSetStored] = {};
    for (int& v : values) v = in->readInt();
    const bool whole = !in->failed();
    in->release();
    if (!whole) {
        wyLog("getSystemSet: %s is cut short; the settings stay", kSystemSetFile);
        return;
    }
    for (int i = 0; i < kSystemSetStored; ++i) systemSet[i] = values[i];
    TeamSystem::getSingleton()->autoRefuse = systemSet[kSystemSetTeamSwitch] == 0;
}
