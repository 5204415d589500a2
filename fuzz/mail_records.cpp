// The mail records of message 1500 and the role window's two server texts: the first byte picks the
// reader, the rest is its bytes. Pages go through the mail system, whose lists never repeat an id.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FuzzRecords.h"
#include "Social/MailSystem.h"
#include "Social/RoleInfoWindow.h"
#include "WyDataTransStream.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    const std::string text(reinterpret_cast<const char*>(rest), length);
    switch (data[0] % 5) {
        case 0: {
            WyDataTransStream* stream = new WyDataTransStream(1500, rest, length);
            __stMailInfo__ entry;
            (void)entry.read(stream);
            stream->release();
            break;
        }
        case 1: {
            WyDataTransStream* stream = new WyDataTransStream(1500, rest, length);
            __stReviceMailInfo__ mail;
            (void)mail.read(stream);
            stream->release();
            break;
        }
        case 2:
            check(RoleInfoWindow::currencies(text).size() <= text.size() / 2 + 1);
            break;
        case 3:
            check(RoleInfoWindow::attributes(text).size() <= text.size() / 2 + 1);
            break;
        default: {
            MailSystem* mails = MailSystem::getSingleton();
            WyDataTransStream* stream = new WyDataTransStream(1500, rest, length);
            mails->processMailMsg(stream);
            stream->release();
            for (int kind : {0, 1}) {
                std::set<int> ids;
                for (const __stMailInfo__& e : mails->getMailList(kind)) check(ids.insert(e.id).second);
                check(mails->getMailCount(kind) >= 0);
            }
            break;
        }
    }
    return 0;
}
