// The one game-server connection: connects on its own thread, sends framed messages and raw bytes in
// hand-in order, and posts received frames, success, failure and interruption to the engine thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WySocketConnection.h"
#include "scene2d/Ref.h"

class WyDataTransStream;

class WyDataTransThread : public scene2d::Ref {
public:
    static WyDataTransThread* getInstance();
    // Bytes handed in that the server has not taken yet; more than this is a lost connection.
    static constexpr size_t kSendQueueLimit = 4u << 20;

    void setParams(const char* host, uint16_t port);
    // Starts connecting; ignored (log line) while running or connecting.
    void run();
    // Closes the connection or cancels the connect; no selector of it fires afterwards.
    void stop();
    // From run() until stop(), a failure or an interruption.
    bool isRunning() const { return running_; }

    // Each selector is called on the engine thread with this thread.
    void setSelectorOnSuccess(scene2d::Ref* target, scene2d::ObjectFn fn);
    // Refused, unresolvable, or no connection within 10 s.
    void setSelectorOnFailed(scene2d::Ref* target, scene2d::ObjectFn fn);
    // An established connection closed by the peer, a read or write error, a framing error or a send
    // queue over kSendQueueLimit; once.
    void setSelectorOnInterrupt(scene2d::Ref* target, scene2d::ObjectFn fn);
    // The targets bound now (null for none), so an owner can unbind only what is still its own.
    scene2d::Ref* getSuccessTarget() const { return onSuccess_.target; }
    scene2d::Ref* getFailedTarget() const { return onFailed_.target; }

    // Serialises the stream at once (the caller destroys it right after) and queues the frame; dropped
    // (log line) when not connected.
    void transData(WyDataTransStream* stream);
    // Null until a connection is established (and again after it ended).
    WySocketConnection* getSocketConnection();

    const std::string& getHost() const { return host_; }
    uint16_t getPort() const { return port_; }

    // Test seams (WyNetProbe's offline mode): play the connection's other side on the engine thread.
    void completeConnectForTest(bool ok);
    void interruptForTest();
    // Stops the connection and clears the three selectors, when the instance exists; makes none.
    static void resetForTest();
    // The current connection's traffic: whether a connect is under way or done, the bytes the engine
    // has handed in and the bytes read whose frames are queued for the engine, both from 0 at each
    // connection.
    struct Traffic {
        bool connecting = false, connected = false;
        uint64_t handed = 0, read = 0;
    };
    Traffic trafficForTest() const;

private:
    friend class WySocketConnection;
    struct Selector {
        scene2d::Ref* target = nullptr;
        scene2d::ObjectFn fn = nullptr;
    };
    class Io;

    WyDataTransThread();
    ~WyDataTransThread() override;
    void queueBytes(std::vector<uint8_t> bytes);
    void fire(const Selector& s);
    void onConnected(uint64_t gen);
    void onFailed(uint64_t gen);
    void onInterrupted(uint64_t gen);

    std::string host_;
    uint16_t port_ = 0;
    bool running_ = false;
    bool connected_ = false;
    uint64_t handed_ = 0;  // bytes queued on the current connection
    Selector onSuccess_, onFailed_, onInterrupt_;
    WySocketConnection socket_;
    std::unique_ptr<Io> io_;
};
