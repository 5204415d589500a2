/*
 * Lets tests watch and steer the network layer. While recording is on, record() appends outgoing
 * messages to a list under g_mutex, which sent() and lastSent() read back. In the other direction,
 * answerHttp() feeds frames through WyMessageCenter on the calling thread, marked as coming from
 * the given client, and the remaining calls reach WyDataTransThread or the client's delegate.
 */
#include "WyNetProbe.h"

#include <atomic>
#include <mutex>

#include "WyDataTransThread.h"
#include "WyHttpClient.h"
#include "WyMessageCenter.h"
#include "WyTesting.h"
#include "scene2d/Log.h"

namespace {

std::mutex g_mutex;
std::vector<WySentMessage> g_sent;
bool g_offline = false;
// Atomic so that record() can test it without the mutex and return at once when recording is off.
std::atomic<bool> g_recording{false};

}  // namespace

void WyNetProbe::setRecording(bool recording) { g_recording = recording; }

bool WyNetProbe::isRecording() { return g_recording; }

std::vector<WySentMessage> WyNetProbe::sent() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A copy, so the caller can walk it while other threads go on recording.
    return g_sent;
}

std::optional<WySentMessage> WyNetProbe::lastSent(uint16_t id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Searched from the newest back: after ids 5, 7, 5 a search for 5 returns the third entry. Raw
    // entries never match, whatever their id.
    for (auto it = g_sent.rbegin(); it != g_sent.rend(); ++it)
        if (it->channel != WyNetChannel::Raw && it->id == id) return *it;
    return std::nullopt;
}

void WyNetProbe::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sent.clear();
}

void WyNetProbe::setOffline(bool offline) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_offline = offline;
}

bool WyNetProbe::isOffline() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_offline;
}

void WyNetProbe::completeConnect(bool ok) { WyDataTransThread::getInstance()->completeConnectForTest(ok); }

void WyNetProbe::interrupt() { WyDataTransThread::getInstance()->interruptForTest(); }

void WyNetProbe::answerHttp(WyHttpClient* client,
                            const std::vector<std::pair<uint16_t, std::vector<std::string>>>& frames) {
    for (const auto& [id, notation] : frames) {
        WyDataTransStream* s = wytest::streamFromNotation(id, notation, WyMessageSource::http(client));
        if (!s) {
            scene2d::log("answerHttp %u: fields do not parse", static_cast<unsigned>(id));
            // A bad frame is skipped and the frames after it are still delivered.
            continue;
        }
        WyMessageCenter::getInstance()->dispatch(s);
        s->release();
    }
}

void WyNetProbe::answerHttp(WyHttpClient* client, const std::vector<WyFrame>& frames) {
    for (const auto& f : frames)
        WyMessageCenter::getInstance()->receive(f.id, f.payload.data(), static_cast<uint32_t>(f.payload.size()),
                                                WyMessageSource::http(client));
}

void WyNetProbe::failHttp(WyHttpClient* client) {
    if (client && client->getDelegate()) client->getDelegate()->onHttpRequestError(client);
}

void WyNetProbe::reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sent.clear();
    g_offline = false;
    g_recording = false;
}

void WyNetProbe::record(WySentMessage message) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sent.push_back(std::move(message));
}

void WyNetProbe::record(WyNetChannel channel, const std::string& host, uint16_t port, const WyDataTransStream& stream,
                        const std::vector<uint8_t>& frame) {
    // Tested here too, to spare copying the fields and the frame when nothing will be kept.
    if (!g_recording) return;
    WySentMessage m;
    m.channel = channel;
    m.host = host;
    m.port = port;
    m.id = stream.getMsgId();
    m.fields = stream.writtenFields();
    m.bytes = frame;
    // The lock is left to the other overload; g_mutex is not recursive, so holding it here would
    // deadlock.
    record(std::move(m));
}
