// Chat's records: the first byte picks the channel-settings file (loaded from a temporary writable
// directory) or one of the two link detail records; the rest is its bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "WyDataTransStream.h"
#include "WyPath.h"

namespace {

// The directory is made and the path roots are set on the first call only, which the settings case
// makes before it loads. The process id in the name keeps parallel runs from overwriting each
// other's file.
const std::string& writable() {
    static const std::string dir = [] {
        std::string d =
            (std::filesystem::temp_directory_path() / ("chat_records_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(d);
        // The file name is appended directly, so the slash has to be part of the string.
        d += "/";
        WyPath::getInstance()->setRoots(d.c_str(), d.c_str(), d.c_str());
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a selector byte, size - 1 would wrap round to a huge length.
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    switch (data[0] % 3) {
        case 0: {
            const std::string path = writable() + ChatDataCache::kChannelSetFile;
            // The temporary stream closes at the end of this statement, so the bytes are on file
            // before getChannelSet() reads them.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(rest), length);
            ChatDataCache* cache = ChatDataCache::getSingleton();
            const bool loaded = cache->getChannelSet();
            // Checked even after a failed load: the flags must stay 0 or 1 whatever the file held.
            for (uint8_t flag : cache->closedFlags)
                if (flag > 1) std::abort();
            // A 20-byte input leaves a 19-byte file, which must be refused.
            if (loaded && length < 20) std::abort();
            break;
        }
        case 1: {
            WyDataTransStream* stream = new WyDataTransStream(1103, rest, length);
            // The record reads in its constructor, and either outcome is accepted; only a crash or
            // sanitizer report counts here.
            _stTitleAmendChatInfo_ record(stream);
            (void)record.failed;
            stream->release();
            break;
        }
        default: {
            WyDataTransStream* stream = new WyDataTransStream(1004, rest, length);
            _stAchieveInfo_ record(stream);
            (void)record.failed;
            stream->release();
            break;
        }
    }
    return 0;
}
