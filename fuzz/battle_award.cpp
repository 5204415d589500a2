// The award of message 1049 sub-code 3: any payload read field by field; a whole record's text is
// built, and it ends with its last currency or the line break before the list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Battle/BattleMessageProcessor.h"
#include "Battle/BattleRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1049, data, static_cast<uint32_t>(size));
    _stAwardInfo_ award(stream);
    if (!award.failed) {
        if (award.vecCurrency.size() != award.ucCount) abort();
        const std::string text = BattleMessageProcessor::awardText(award);
        if (award.vecCurrency.empty() && (text.empty() || text.back() != '_')) abort();
    } else if (award.vecCurrency.size() > award.ucCount) {
        abort();
    }
    stream->release();
    return 0;
}
