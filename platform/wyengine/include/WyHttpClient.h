// HTTP for the account and update servers: framed POST requests whose answers go through the message
// centre, and file downloads. One worker per client runs requests one at a time, in order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class WyHttpClient;
class WyDataTransStream;

class WyHttpClientDelegate {
public:
    virtual ~WyHttpClientDelegate() = default;
    virtual void onHttpRequestError(WyHttpClient* /*client*/) {}
    virtual void onHttpGetBegin(WyHttpClient* /*client*/, const char* /*url*/, int /*total*/) {}  // -1: unknown
    virtual void onHttpGetting(WyHttpClient* /*client*/, const char* /*url*/, int /*total*/, int /*done*/) {}
    virtual void onHttpSpeed(WyHttpClient* /*client*/, int /*bytesPerSecond*/) {}
    virtual void onHttpGetCompleted(WyHttpClient* /*client*/, const char* /*path*/) {}
    virtual void onHttpGetError(WyHttpClient* /*client*/, const char* /*path*/) {}
};

class WyHttpClient {
public:
    WyHttpClient();
    ~WyHttpClient();  // stops
    WyHttpClient(const WyHttpClient&) = delete;
    WyHttpClient& operator=(const WyHttpClient&) = delete;

    void setDelegate(WyHttpClientDelegate* delegate) { delegate_ = delegate; }  // not retained
    WyHttpClientDelegate* getDelegate() const { return delegate_; }

    // POST http://host:port/ with the stream's frame (serialised at once). Each frame of a 200 answer
    // is dispatched with source Http and this client; every failure calls onHttpRequestError.
    void requestWithStream(const char* host, uint16_t port, WyDataTransStream* stream);
    // GET url into path (written in place; a partial file stays on error).
    void getFile(const char* url, const char* path);
    // Cancels the running and queued requests; no delegate call or answer follows.
    void stop();

    // A plain host name or address: letters, digits, '.', '-', '_', or a bracketed IPv6 literal.
    static bool isValidHost(const std::string& host);

    struct Limits {
        long requestTimeoutMs = 30000;
        unsigned long maxAnswerBytes = 4UL * 1024 * 1024;
        long lowSpeedTimeSec = 30;  // a download below 1 byte/s for this long is aborted
        unsigned long maxFileBytes = 256UL * 1024 * 1024;
        long maxRedirects = 3;
    };
    // Test seam: shorter limits, so failures can be shown quickly; applies to later requests.
    static void setLimitsForTest(const Limits& limits);
    static Limits limits();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    WyHttpClientDelegate* delegate_ = nullptr;
};
