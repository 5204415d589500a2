/*
 * Copies the first seven settings between the shared array and a file, as plain integers in index
 * order. Loading checks each value, while saving writes the array as it stands.
 */
#include "Social/SystemSetFile.h"

#include <string>

#include "Game/src/TraceLog.h"
#include "Social/SystemSet.h"
#include "Social/TeamSystem.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"

namespace {

std::string settingsPath() { return std::string(WyPath::getInstance()->getWritableDirectory()) + kSystemSetFile; }

// The largest value each stored entry takes: the two modes have three values, the switches two.
int maximumOf(int index) { return index <= kSystemSetOtherPlayers ? 2 : 1; }

}  // namespace

void getSystemSet() {
    WyInputStream* in = WyInputStream::streamWithFile(settingsPath().c_str());
    if (!in) return;
    // Checked before reading, so a short file is never applied in part.
    if (in->getSize() < kSystemSetFileSize) {
        if (in->getSize() > 0) wyLog("getSystemSet: %s is cut short; the settings stay", kSystemSetFile);
        in->release();
        return;
    }
    // All values are read first, so the stream can be released before the checks.
    int values[kSystemSetStored] = {};
    for (int& v : values) v = in->readInt();
    in->release();
    for (int i = 0; i < kSystemSetStored; ++i) {
        if (values[i] >= 0 && values[i] <= maximumOf(i))
            systemSet[i] = values[i];
        else
            wyLog("getSystemSet: entry %d holds %d, out of range; it stays %d", i, values[i], systemSet[i]);
    }
    // Uses the array, not the file's value, so a rejected entry 5 still leaves both in agreement.
    TeamSystem::getSingleton()->autoRefuse = systemSet[kSystemSetTeamSwitch] == 0;
}

bool saveSystemSet() {
    WyOutputStream* out = new WyOutputStream();
    for (int i = 0; i < kSystemSetStored; ++i) out->writeInt(systemSet[i]);
    const bool saved = out->saveToFile(settingsPath().c_str());
    // Released whether or not the save succeeded.
    out->release();
    if (!saved) wyLog("saveSystemSet: %s could not be written", kSystemSetFile);
    return saved;
}
