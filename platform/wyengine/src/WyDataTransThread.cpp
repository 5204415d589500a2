/*
 * Keeps one TCP connection on its own asio thread and brings its frames and state changes back to
 * the engine thread. run() raises the generation and posts a connect to Io, which resolves,
 * connects and then reads in a loop, cutting the bytes into frames for WyMessageCenter. Outgoing
 * bytes pass from transData() or writeData() through queueBytes() into Io's write queue. The
 * generation counter ties the two sides together: run() and stop() raise it, and work or results
 * carrying an older number are discarded. Host and port must be set before run(), which copies
 * them for the connection thread.
 */
#include "WyDataTransThread.h"

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "WyDataTransStream.h"
#include "WyFrame.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Log.h"

using asio::ip::tcp;

namespace {
// One limit for name lookup and connect together, since the timer is started once for both. The
// failure text in connect() spells the seconds out, so change the two together.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr size_t kReadChunk = 64 * 1024;
}  // namespace

// The connection thread. Everything but `gen` belongs to that thread; results reach the engine
// thread through the queue tagged with the generation they belong to, so stop() drops late ones.
class WyDataTransThread::Io {
public:
    explicit Io(WyDataTransThread* owner) : owner_(owner), thread_([this] { ctx_.run(); }) {}

    // Raised by run() and stop() and compared when a posted result is about to run. For example,
    // run() makes it 1 and stop() makes it 2: a frame still waiting with tag 1 is then dropped.
    std::atomic<uint64_t> gen{0};
    std::atomic<uint64_t> readBytes{0};  // of the current connection, counted once its frames are queued

    template <typename F>
    void post(F f) {
        asio::post(ctx_, std::move(f));
    }

    void connect(uint64_t g, const std::string& host, uint16_t port) {
        // Ends whatever the previous generation left open, so the socket, timer and splitter start
        // fresh. It also clears connecting_, which is why the flag is set after it.
        closeSocket();
        ioGen_ = g;
        connecting_ = true;
        resolver_.async_resolve(
            host, std::to_string(port), [this, g](std::error_code ec, tcp::resolver::results_type r) {
                // A cancelled lookup still completes, later and with an error. The generation
                // catches a newer connect, the flag catches a timeout within the same generation.
                if (g != ioGen_ || !connecting_) return;
                if (ec) return connectFailed(g, "cannot resolve the host");
                asio::async_connect(socket_, r, [this, g](std::error_code ec, const tcp::endpoint&) {
                    if (g != ioGen_ || !connecting_) return;
                    if (ec) return connectFailed(g, ec.message());
                    connecting_ = false;
                    connected_ = true;
                    timer_.cancel();
                    std::error_code ignored;
                    socket_.set_option(tcp::no_delay(true), ignored);
                    // A peer that vanished without a word is noticed by the system, not left "connected".
                    socket_.set_option(asio::socket_base::keep_alive(true), ignored);
                    // Reset before onConnected is posted, so the engine side does not see the
                    // previous connection's count once it is told of the new one.
                    readBytes = 0;
                    toEngine(g, [](WyDataTransThread* t, uint64_t g) { t->onConnected(g); });
                    startRead(g, std::make_shared<std::vector<uint8_t>>(kReadChunk));
                });
            });
        timer_.expires_after(kConnectTimeout);
        timer_.async_wait([this, g](std::error_code ec) {
            // The expiry may already be queued when cancel() is called and then arrives without an
            // error, so the flag is checked as well as ec.
            if (ec || g != ioGen_ || !connecting_) return;
            connectFailed(g, "no connection within 10 s");
        });
    }

    // Taking over the new generation makes handlers of the old connection return early, even if
    // their operation had finished before the socket was closed.
    void close(uint64_t g) {
        ioGen_ = g;
        closeSocket();
    }

    void write(uint64_t g, std::shared_ptr<std::vector<uint8_t>> bytes) {
        if (g != ioGen_ || !connected_) return;  // the engine side saw a connection that has just ended
        // A peer that stopped reading: the connection is lost rather than the queue grown without end.
        if (queuedBytes_ + bytes->size() > kSendQueueLimit) return lost(g, "send queue full, the server reads nothing");
        queuedBytes_ += bytes->size();
        queue_.push_back(std::move(bytes));
        // With a write under way, its completion handler picks up the new block. Starting a second
        // one here would mix the bytes of two async_write calls on the same socket.
        if (!writing_) writeNext(g);
    }

private:
    template <typename F>
    void toEngine(uint64_t g, F f) {
        WyDataTransThread* owner = owner_;
        scene2d::EngineQueue::post([owner, g, f] {
            if (g == owner->io_->gen.load()) f(owner, g);
        });
    }

    // Closing first clears connecting_, so the handlers this cancels return quietly and one
    // attempt reports one failure.
    void connectFailed(uint64_t g, const std::string& why) {
        closeSocket();
        toEngine(g, [why](WyDataTransThread* t, uint64_t g) {
            scene2d::log("game connection to %s:%u failed: %s", t->host_.c_str(), t->port_, why.c_str());
            t->onFailed(g);
        });
    }

    // Ends an established connection. A read and a write may both be pending; closing clears
    // connected_, so the second to complete does not report the loss again.
    void lost(uint64_t g, const std::string& why) {
        closeSocket();
        toEngine(g, [why](WyDataTransThread* t, uint64_t g) {
            scene2d::log("game connection interrupted: %s", why.c_str());
            t->onInterrupted(g);
        });
    }

    // Reads one chunk, forwards the complete frames in it and starts the next read. The handler
    // holds buf, which keeps the memory valid while the read is pending and lets the next round
    // reuse it.
    void startRead(uint64_t g, std::shared_ptr<std::vector<uint8_t>> buf) {
        socket_.async_read_some(asio::buffer(*buf), [this, g, buf](std::error_code ec, size_t n) {
            if (g != ioGen_ || !connected_) return;
            if (ec) return lost(g, ec == asio::error::eof ? "closed by the server" : ec.message());
            splitter_.feed(buf->data(), n);
            WyFrame frame;
            // One read may hold several frames or only part of one; the splitter keeps an
            // incomplete tail for the next round.
            while (splitter_.next(frame)) {
                auto f = std::make_shared<WyFrame>(std::move(frame));
                toEngine(g, [f](WyDataTransThread*, uint64_t) {
                    WyMessageCenter::getInstance()->receive(f->id, std::move(f->payload), WyMessageSource::socket());
                });
                // The payload was moved out, so the variable is given a defined empty value before
                // it is filled again.
                frame = WyFrame();
            }
            readBytes += n;
            // Checked after the loop, so that frames which arrived intact before the bad length
            // are still posted ahead of the interruption.
            if (splitter_.failed()) return lost(g, "framing error");
            startRead(g, buf);
        });
    }

    // Writes the front block and goes on until the queue is empty. The queue must not be empty on
    // entry. The block stays in the queue until it is written, so queuedBytes_ counts it; the
    // handler's own reference keeps it alive if closeSocket() clears the queue meanwhile.
    void writeNext(uint64_t g) {
        writing_ = true;
        auto buf = queue_.front();
        asio::async_write(socket_, asio::buffer(*buf), [this, g, buf](std::error_code ec, size_t) {
            if (g != ioGen_ || !connected_) return;
            if (ec) return lost(g, ec.message());
            queuedBytes_ -= buf->size();
            queue_.pop_front();
            if (queue_.empty())
                writing_ = false;
            else
                writeNext(g);
        });
    }

    // Brings Io back to its idle state and may be called with nothing open, as the socket errors
    // are ignored. The cleared flags stop the cancelled handlers, and resetting the splitter keeps
    // half a frame from being joined to the next connection's bytes.
    void closeSocket() {
        std::error_code ignored;
        connecting_ = false;
        connected_ = false;
        resolver_.cancel();
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        queue_.clear();
        queuedBytes_ = 0;
        writing_ = false;
        splitter_.reset();
    }

    WyDataTransThread* owner_;
    asio::io_context ctx_;
    // Keeps ctx_.run() from returning while no operation is pending; without it the thread would
    // end before the first connect.
    asio::executor_work_guard<asio::io_context::executor_type> work_{ctx_.get_executor()};
    tcp::socket socket_{ctx_};
    tcp::resolver resolver_{ctx_};
    asio::steady_timer timer_{ctx_};
    // The connection thread's own view of the generation. It follows gen with a delay, once the
    // posted connect or close has run.
    uint64_t ioGen_ = 0;
    bool connecting_ = false;
    bool connected_ = false;
    bool writing_ = false;
    std::deque<std::shared_ptr<std::vector<uint8_t>>> queue_;
    size_t queuedBytes_ = 0;  // in queue_, including the one being written
    WyFrameSplitter splitter_;
    std::thread thread_;  // last: starts once everything above exists
};

// Sends bytes as they are, without a frame header. They are recorded before the offline and
// connection checks, so the probe also sees data that does not go out.
void WySocketConnection::writeData(const void* data, int len) {
    if (!data || len <= 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> bytes(p, p + len);
    if (WyNetProbe::isRecording()) {
        WySentMessage m;
        m.channel = WyNetChannel::Raw;
        m.host = owner_->host_;
        m.port = owner_->port_;
        m.bytes = bytes;
        WyNetProbe::record(std::move(m));
    }
    if (WyNetProbe::isOffline()) return;
    if (!owner_->connected_) {
        scene2d::log("writeData: not connected, %d bytes dropped", len);
        return;
    }
    owner_->queueBytes(std::move(bytes));
}

namespace {
// Lets resetForTest() find an existing instance without creating one, and with it a connection
// thread.
std::atomic<WyDataTransThread*> g_instance{nullptr};
}  // namespace

WyDataTransThread* WyDataTransThread::getInstance() {
    static WyDataTransThread* instance = g_instance = new WyDataTransThread();
    return instance;
}

void WyDataTransThread::resetForTest() {
    WyDataTransThread* t = g_instance.load();
    if (!t) return;
    t->stop();
    t->onSuccess_ = {};
    t->onFailed_ = {};
    t->onInterrupt_ = {};
}

WyDataTransThread::WyDataTransThread() : socket_(this), io_(new Io(this)) {}

// The instance lives as long as the process; the connection thread is never joined.
WyDataTransThread::~WyDataTransThread() = default;

void WyDataTransThread::setParams(const char* host, uint16_t port) {
    host_ = host ? host : "";
    port_ = port;
}

// Starts one attempt; the outcome arrives through a selector. When offline, it stays pending with
// running_ set, the state completeConnectForTest() expects.
void WyDataTransThread::run() {
    if (running_) {
        scene2d::log("WyDataTransThread::run: already running");
        return;
    }
    running_ = true;
    connected_ = false;
    const uint64_t g = ++io_->gen;
    if (WyNetProbe::isOffline()) return;
    if (host_.empty()) {
        // Posted rather than called, so the failure selector does not fire inside run(). The
        // generation check drops it if stop() comes first.
        scene2d::EngineQueue::post([this, g] {
            if (g != io_->gen.load()) return;
            scene2d::log("game connection: no host set");
            onFailed(g);
        });
        return;
    }
    std::string host = host_;
    uint16_t port = port_;
    io_->post([io = io_.get(), g, host, port] { io->connect(g, host, port); });
}

// Takes effect at once for the engine side: the raised generation drops results already queued,
// while the socket is closed later on its own thread. No selector fires.
void WyDataTransThread::stop() {
    running_ = false;
    connected_ = false;
    const uint64_t g = ++io_->gen;
    io_->post([io = io_.get(), g] { io->close(g); });
}

void WyDataTransThread::setSelectorOnSuccess(scene2d::Ref* target, scene2d::ObjectFn fn) { onSuccess_ = {target, fn}; }
void WyDataTransThread::setSelectorOnFailed(scene2d::Ref* target, scene2d::ObjectFn fn) { onFailed_ = {target, fn}; }
void WyDataTransThread::setSelectorOnInterrupt(scene2d::Ref* target, scene2d::ObjectFn fn) {
    onInterrupt_ = {target, fn};
}

// Frames and sends one message. An empty result from toFrame() means it was too long. Recording
// comes before the offline and connection checks, so dropped messages are recorded too.
void WyDataTransThread::transData(WyDataTransStream* stream) {
    if (!stream) return;
    std::vector<uint8_t> frame = stream->toFrame();
    if (frame.empty()) {
        scene2d::log("transData %u: the message is too long, not sent", static_cast<unsigned>(stream->getMsgId()));
        return;
    }
    WyNetProbe::record(WyNetChannel::Socket, host_, port_, *stream, frame);
    if (WyNetProbe::isOffline()) return;
    if (!connected_) {
        scene2d::log("transData %u: not connected, dropped", static_cast<unsigned>(stream->getMsgId()));
        return;
    }
    queueBytes(std::move(frame));
}

WySocketConnection* WyDataTransThread::getSocketConnection() { return connected_ ? &socket_ : nullptr; }

void WyDataTransThread::queueBytes(std::vector<uint8_t> bytes) {
    const uint64_t g = io_->gen.load();
    // Counts bytes handed over, not bytes on the wire: Io may still discard them if the connection
    // has ended.
    handed_ += bytes.size();
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    io_->post([io = io_.get(), g, shared] { io->write(g, shared); });
}

void WyDataTransThread::fire(const Selector& s) {
    if (s.target && s.fn) (s.target->*s.fn)(this);
}

void WyDataTransThread::onConnected(uint64_t) {
    // State and counter are set before the selector fires, so its handler can send at once and
    // those bytes are counted.
    connected_ = true;
    handed_ = 0;
    fire(onSuccess_);
}

void WyDataTransThread::onFailed(uint64_t) {
    // Cleared before the selector fires, so the handler may call run() again directly; otherwise
    // it would be turned away as already running.
    running_ = false;
    connected_ = false;
    fire(onFailed_);
}

void WyDataTransThread::onInterrupted(uint64_t) {
    running_ = false;
    connected_ = false;
    fire(onInterrupt_);
}

WyDataTransThread::Traffic WyDataTransThread::trafficForTest() const {
    Traffic t;
    t.connecting = running_ && !connected_;
    t.connected = connected_;
    t.handed = handed_;
    t.read = io_->readBytes.load();
    return t;
}

// Plays the outcome of a pending connect through the same path as a real one, without touching the
// socket.
void WyDataTransThread::completeConnectForTest(bool ok) {
    if (!running_ || connected_) {
        scene2d::log("completeConnect: no connect is pending");
        return;
    }
    if (ok)
        onConnected(io_->gen.load());
    else
        onFailed(io_->gen.load());
}

void WyDataTransThread::interruptForTest() {
    if (!connected_) {
        scene2d::log("interrupt: not connected");
        return;
    }
    onInterrupted(io_->gen.load());
}
