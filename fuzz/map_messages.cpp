// The map layer's message readers: the first byte picks the reader, the rest is its payload. The
// roles a payload puts on the map are taken off again after each input.
#include <cstdint>

#include "Scenes/MapLayer.h"
#include "WyDataTransStream.h"
#include "scene2d/AutoreleasePool.h"

namespace {

using Reader = void (MapLayer::*)(WyDataTransStream*);

struct Entry {
    uint16_t id;
    Reader reader;
};

const Entry kReaders[] = {
    {2030, &MapLayer::processNpcInfo},
    {2031, &MapLayer::processTaskNpc},
    {1014, &MapLayer::processPlayer},
    {1017, &MapLayer::processUserAttriCmd},
    {1005, &MapLayer::processWalkCmd},
    {1126, &MapLayer::processMapPortalCmd},
    {1038, &MapLayer::processTeamWalk},
    {1142, &MapLayer::processUpdataNpcInfo},
    {1603, &MapLayer::processEquipPhoto},
    {1127, &MapLayer::processPetInfoCmd},
    {1127, &MapLayer::showPet},
    {1103, &MapLayer::updateSynName},
    {1006, &MapLayer::onMsgHeroAttriueInfo},
    {1006, &MapLayer::onMsgHeroBaseInfo},
};

MapLayer* layer() {
    static MapLayer* made = [] {
        auto* l = new MapLayer();
        l->init();
        return l;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Entry& entry = kReaders[data[0] % (sizeof kReaders / sizeof kReaders[0])];
    WyDataTransStream* stream = new WyDataTransStream(entry.id, data + 1, static_cast<uint32_t>(size - 1));
    (layer()->*entry.reader)(stream);
    stream->release();
    layer()->removeAllElements();
    // What the roles made and autoreleased goes now, not at a drain that never comes.
    scene2d::AutoreleasePool::drain();
    return 0;
}
