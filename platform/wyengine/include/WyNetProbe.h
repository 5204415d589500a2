// Test seam for the network: while a test has switched recording on, records what the game connection
// and the HTTP clients were handed; in offline mode plays the other side without any traffic.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WyDataTransStream.h"
#include "WyFrame.h"

class WyHttpClient;

enum class WyNetChannel { Socket, Raw, Http };

struct WySentMessage {
    WyNetChannel channel = WyNetChannel::Socket;
    std::string host;
    uint16_t port = 0;
    uint16_t id = 0;              // 0 for raw bytes
    std::vector<WyField> fields;  // as written
    std::vector<uint8_t> bytes;   // the frame, or the raw bytes
};

class WyNetProbe {
public:
    // Off by default (and after reset): nothing is kept.
    static void setRecording(bool recording);
    static bool isRecording();
    // Everything handed to transData, writeData and requestWithStream while recording, in order.
    static std::vector<WySentMessage> sent();
    static std::optional<WySentMessage> lastSent(uint16_t id);
    static void clear();

    // Offline: the connection and the HTTP clients record but make no traffic.
    static void setOffline(bool offline);
    static bool isOffline();
    // The other side, at once on the engine thread:
    static void completeConnect(bool ok);  // success or failure of the game connection's run()
    static void interrupt();               // the established connection ends
    // Each frame dispatched with source Http and the client; frames in field notation or as bytes.
    static void answerHttp(WyHttpClient* client,
                           const std::vector<std::pair<uint16_t, std::vector<std::string>>>& frames);
    static void answerHttp(WyHttpClient* client, const std::vector<WyFrame>& frames);
    static void failHttp(WyHttpClient* client);  // onHttpRequestError

    // clear(), recording off and back online.
    static void reset();

    // Called by the library; nothing happens unless recording.
    static void record(WySentMessage message);
    // A message stream handed over, with the frame made of it.
    static void record(WyNetChannel channel, const std::string& host, uint16_t port, const WyDataTransStream& stream,
                       const std::vector<uint8_t>& frame);
};
