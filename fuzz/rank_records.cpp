// The ranking answers of message 1151: the first byte picks the player or the pet page reader, the
// rest is its bytes. A whole page holds as many rows as it counts; a cut one never holds more.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzRecords.h"
#include "Pets/RankRecords.h"
#include "Pets/RankUI.h"
#include "WyDataTransStream.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    WyDataTransStream* stream = new WyDataTransStream(1151, rest, length);
    if (data[0] % 2 == 0) {
        const _stUserRank_ page(stream);
        check(page.rows.size() <= page.count);
        check(page.failed || page.rows.size() == page.count);
    } else {
        const _stEudRank_ page(stream);
        check(page.own.size() <= page.ownCount && page.rows.size() <= page.count);
        check(page.failed || (page.own.size() == page.ownCount && page.rows.size() == page.count));
        // Own pet names go into markup: none of their markup characters survive, so each pet's line
        // ends at its own line end only.
        for (const _stMyEudData_& pet : page.own) {
            const std::string line = RankUI::ownPetsText(std::vector<_stMyEudData_>(1, pet));
            check(std::count(line.begin(), line.end(), '_') == 1 && line.find_first_of("*#|+@") == std::string::npos);
        }
    }
    stream->release();
    return 0;
}
