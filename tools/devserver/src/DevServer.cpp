#include "devserver/DevServer.h"

#include <algorithm>
#include <asio.hpp>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "devserver/Scenario.h"
#include "devserver/WireCodec.h"

namespace devserver {

using asio::ip::tcp;
using json = nlohmann::json;

namespace {

// Used when a step's own timeout is zero or negative.
constexpr auto kExpectTimeout = std::chrono::seconds(5);

// How long an expect step waits: its "timeout_ms", else 5 s, stretched by the wait scale.
std::chrono::steady_clock::duration expectTimeout(const GameStep& step) {
    // Held as fractional milliseconds so that a fractional scale works: a timeout of 1500 ms at
    // scale 2.5 waits 3750 ms.
    const std::chrono::duration<double, std::milli> wait =
        step.timeoutMs > 0 ? std::chrono::duration<double, std::milli>(step.timeoutMs) : kExpectTimeout;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait * DevServer::waitScale());
}

// Caps the buffer while the end of a request head is sought; a longer head ends the read with an
// error and the connection closes without a reply.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// A larger declared body is answered with 413 before any more of it is read.
constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;
// Bytes per write for a file that is not throttled.
constexpr size_t kFileChunk = 256 * 1024;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// Reads big-endian: the bytes 00 00 01 02 give 258. Each byte is widened to unsigned before its
// shift, so a high first byte does not shift into a sign bit.
uint32_t readU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::string lower(std::string s) {
    // The unsigned char cast is required, because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips blanks at both ends and a carriage return at the back, so " 42\t" becomes "42"; text of
// blanks alone becomes empty.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A served file name is one plain segment, so nothing outside the directory can be named.
bool isPlainFileName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name.size() > 255 || name[0] == '.') return false;
    for (char c : name) {
        // Slashes, backslashes and percent signs are outside this set. Request targets are not
        // percent-decoded, so an escaped name is refused here too.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

// A scenario rule may carry a status not listed here; it goes out with the filler phrase, and the
// number is what counts for clients.
const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

// Stretches every wait for slow builds such as the sanitizers'.
double DevServer::waitScale() {
    // The environment is read once, on the first call; changing the variable later in the process
    // has no effect.
    static const double scale = [] {
        const char* v = std::getenv("DEVSERVER_WAIT_SCALE");
        char* end = nullptr;
        const double d = v ? std::strtod(v, &end) : 1.0;
        // The whole text must be a number from 1 to 20, otherwise the scale is 1: "2.5" gives 2.5,
        // while "2x", "0.5" and an empty value give 1. Waits can thus be stretched but not
        // shortened.
        return v && end != v && *end == '\0' && d >= 1.0 && d <= 20.0 ? d : 1.0;
    }();
    return scale;
}

std::string DevServer::demoScenarioPath() { return std::string(DEVSERVER_SCENARIO_DIR) + "/demo.json"; }

std::string DevServer::demoScenario() {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(demoScenarioPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the server needs from a connection of either kind. These calls are made on the io thread,
// so an implementation may touch its socket and timers directly.
class Session {
public:
    virtual ~Session() = default;
    virtual void shutdownNow() = 0;
    // A game connection held at the end of its script starts again at the step.
    virtual bool replayFrom(size_t /*step*/) { return false; }
    // A game connection closes as a lost network closes it.
    virtual bool drop() { return false; }
};

// State shared by the listeners, the sessions and the public class. Members above the mutex belong
// to the io thread once it runs; callers set them up before that.
class ServerCore {
public:
    // Declared first so that it is destroyed last: the acceptors, the timers and the sockets
    // inside stored pauses all depend on it.
    asio::io_context io;
    tcp::acceptor gameAcceptor{io};
    tcp::acceptor httpAcceptor{io};
    asio::steady_timer gameRetry{io};
    asio::steady_timer httpRetry{io};
    std::thread thread;
    Scenario scenario;
    bool started = false;
    bool stopped = false;
    uint16_t gamePort = 0;
    uint16_t httpPort = 0;
    // Counts game and HTTP connections together, so a number names one connection across both
    // channels. It starts at 1, which leaves 0 in the rest state for "no game connection yet".
    int nextConn = 1;
    // Answers given so far by each HTTP rule, at the same index as the rule in the scenario;
    // start() sizes it.
    std::vector<int> ruleUses;
    // Weak, so the list does not keep finished sessions alive; their own pending handlers own
    // them.
    std::vector<std::weak_ptr<Session>> sessions;

    // Mutable because const readers such as events() and waitForEvent() must lock it. It is not
    // recursive.
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    // The most recent events; `dropped` older ones went to the sink only.
    std::deque<std::pair<json, size_t>> events;  // with its size as text
    // Also the absolute index of the oldest kept event, which lets waitForEvent() keep its place
    // while old events are removed.
    uint64_t dropped = 0;
    // Sum of the sizes stored in `events`; it must change with every push and pop.
    size_t keptBytes = 0;
    std::function<void(const json&)> sink;
    bool holdAtScriptEnd = false;
    size_t maxKept = DevServer::kMaxKeptEvents;

    // The rest state (guarded by the mutex): the newest game connection, the HTTP requests in hand
    // and the manual clock's requests handled so far.
    struct GameRest {
        int conn = 0;
        // `busy` is false while the connection waits for its client or in a pause; `paced` is true
        // while that pause hangs on the manual clock.
        bool open = false, busy = false, paced = false;
        // Bytes on this connection, including those of reads and writes that failed part way.
        uint64_t read = 0, written = 0;
    } gameRest;
    int httpBusy = 0;
    int httpPaused = 0;  // files paced by the manual clock
    // Advances asked for and advances finished; when they are equal, none is still queued for the
    // io thread.
    uint64_t clockRequested = 0, clockApplied = 0;

    // The manual clock (io thread): its time and the pauses waiting on it, by due time.
    bool manualClock = false;
    double clockMs = 0;
    // Entries with the same due time keep the order in which they were added.
    std::multimap<double, std::function<void()>> pauses;

    // Runs `fn` on the io thread after `ms`: on the manual clock when it is used, else on `timer`.
    void pause(asio::steady_timer& timer, int ms, std::function<void()> fn) {
        // The due time counts from the clock's present reading: a 200 ms pause begun at 1500 is
        // due at 1700. No timer is armed here, so cancelling `timer` does not remove the entry.
        if (manualClock) {
            pauses.emplace(clockMs + ms, std::move(fn));
            return;
        }
        timer.expires_after(std::chrono::milliseconds(ms));
        // A cancelled timer arrives with an error, and `fn` is dropped without running, which also
        // releases the session it captured.
        timer.async_wait([fn = std::move(fn)](std::error_code ec) {
            if (!ec) fn();
        });
    }

    // Changes the newest game connection's rest state; older connections are left out.
    template <typename F>
    void updateGame(int conn, F f) {
        // `f` runs under the mutex, so it must not emit: emit() locks the same mutex.
        std::lock_guard<std::mutex> lock(mutex);
        if (conn == gameRest.conn) f(gameRest);
    }

    // Records an event, trims the log, wakes the waiters and hands the event to the sink. Sessions
    // and accept handlers call it on the io thread, so the sink runs there, in event order.
    void emit(json ev) {
        std::function<void(const json&)> s;
        // Serialised before the lock is taken, so callers reading the log are not held up by it.
        const size_t bytes = ev.dump().size();
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.emplace_back(ev, bytes);
            keptBytes += bytes;
            // The newest event stays even if it alone exceeds the byte limit. With a limit of two
            // events, the third pushes out the first and `dropped` becomes 1.
            while (events.size() > 1 && (events.size() > maxKept || keptBytes > DevServer::kMaxKeptEventBytes)) {
                keptBytes -= events.front().second;
                events.pop_front();
                ++dropped;
            }
            // The sink is copied here and called after unlocking, so it may read the events itself
            // without a deadlock.
            s = sink;
        }
        cv.notify_all();
        if (s) s(ev);
    }

    // An accept that failed (out of descriptors, say) is logged and tried again after a pause, so
    // the listener never goes deaf.
    template <typename Arm>
    void acceptFailed(const char* listener, std::error_code ec, asio::steady_timer& retry, Arm arm) {
        emit({{"event", "accept_error"}, {"listener", listener}, {"reason", ec.message()}});
        retry.expires_after(kAcceptRetry);
        retry.async_wait([this, arm](std::error_code e) {
            // A retry that had already expired when stop() cancelled it can still arrive without
            // an error, so `stopped` is checked as well.
            if (!e && !stopped) arm();
        });
    }

    // Both ports read 0 until start() has bound them, so variables are expanded when a frame is
    // built or matched.
    std::vector<std::pair<std::string, std::string>> vars() const {
        return {{"game_port", std::to_string(gamePort)}, {"http_port", std::to_string(httpPort)}};
    }

    // The bytes of "file:NAME" fields, from the scenario's files directory.
    bool readFiles(std::vector<FieldSpec>& specs, std::string* error) const {
        // Stops at the first file that cannot be read, with its name in `error`; the caller then
        // discards the fields.
        for (FieldSpec& f : specs) {
            if (f.file.empty()) continue;
            std::ifstream in(scenario.filesDir + "/" + f.file, std::ios::binary);
            if (scenario.filesDir.empty() || !isPlainFileName(f.file) || !in) {
                *error = "no file " + f.file + " in the files directory";
                return false;
            }
            f.bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        return true;
    }

    // Builds a frame from notation fields; ports are expanded now that they are bound.
    bool buildFrame(int id, const std::vector<std::string>& notations, std::vector<uint8_t>& out,
                    std::vector<std::string>* expanded) {
        // Expands variables, parses, loads files and encodes, in that order. The frame is appended
        // to `out`, so calls can be chained into one body; on failure a mismatch is emitted and
        // `out` is left as it was.
        std::vector<std::string> fields;
        for (const auto& f : notations) fields.push_back(expandVariables(f, vars()));
        std::vector<FieldSpec> specs;
        std::vector<uint8_t> payload;
        std::string error;
        // The chain stops at the first failing stage, so `error` describes that stage.
        if (!parseFields(fields, specs, &error) || !readFiles(specs, &error) ||
            !encodePayload(specs, payload, &error)) {
            emit({{"event", "mismatch"}, {"reason", "cannot build message " + std::to_string(id) + ": " + error}});
            return false;
        }
        // The 2 is the message id, which the length field counts together with the payload: a
        // 10-byte payload makes a length of 12.
        if (payload.size() + 2 > kMaxFrameLength) {
            emit({{"event", "mismatch"}, {"reason", "message " + std::to_string(id) + " too long"}});
            return false;
        }
        std::vector<uint8_t> frame = encodeFrame(static_cast<uint16_t>(id), payload);
        out.insert(out.end(), frame.begin(), frame.end());
        if (expanded) *expanded = fields;
        return true;
    }

    // Drops the entries of ended sessions whenever one is added, so the list does not grow with
    // every past connection. It needs no lock because the list is used on the io thread.
    void track(const std::shared_ptr<Session>& s) {
        std::vector<std::weak_ptr<Session>> live;
        for (auto& w : sessions)
            if (!w.expired()) live.push_back(w);
        live.push_back(s);
        sessions.swap(live);
    }

    // Defined below the session classes, since creating a session needs the complete type.
    void acceptGame();
    void acceptHttp();
};

// One game connection playing the scenario's steps in order.
class GameSession : public Session, public std::enable_shared_from_this<GameSession> {
public:
    // Sessions must be created with std::make_shared, because their handlers take ownership
    // through shared_from_this().
    GameSession(ServerCore& srv, tcp::socket sock, int conn)
        : srv_(srv), sock_(std::move(sock)), timer_(srv.io), pause_(srv.io), conn_(conn) {}

    void start() {
        {
            std::lock_guard<std::mutex> lock(srv_.mutex);
            // Takes over the rest state with zeroed counters; from here on, updates from older
            // connections are ignored. It comes before the event, so whoever sees "connected" also
            // finds this connection in rest().
            srv_.gameRest = {conn_, true, true, false, 0, 0};
        }
        srv_.emit(base("connected"));
        next();
    }

    // Closes without a "closed" event, since the server itself is going away.
    void shutdownNow() override { closeConn("server stopped", false); }

    bool replayFrom(size_t step) override {
        // Works only while the session is parked at the end of its script. With five steps, 0 to 4
        // are accepted; a refusal is not counted by the caller.
        if (closed_ || !held_ || step >= srv_.scenario.game.size()) return false;
        // Keeps the session alive until next() has given it a new pending operation. It also
        // empties `held_`, so a second replay is refused while this one runs.
        auto self = std::move(held_);
        step_ = step;
        next();
        return true;
    }

    bool drop() override {
        if (closed_) return false;
        closeConn("dropped");
        return true;
    }

private:
    json base(const char* ev) const { return {{"event", ev}, {"channel", "game"}, {"conn", conn_}}; }

    // Drives the script: it starts one step and returns, and the step's completion handler calls
    // it again. Steps therefore do not overlap, and at most one script read or write is pending.
    void next() {
        if (closed_) return;
        const auto& steps = srv_.scenario.game;
        if (step_ >= steps.size()) {
            // Held, the connection reads nothing: what the client sends meanwhile waits in the
            // socket for the replayed steps.
            if (srv_.holdAtScriptEnd)
                held_ = shared_from_this();  // no read is pending to keep the session
            else
                readIdle();
            return;
        }
        // `step_` already points past the step being run, which is why handlers are given `index`.
        const size_t index = step_++;
        const GameStep& s = steps[index];
        switch (s.kind) {
            case GameStep::Kind::ExpectRaw:
                expectRaw(index);
                break;
            case GameStep::Kind::Expect:
                expectFrame(index);
                break;
            case GameStep::Kind::Send: {
                auto bytes = std::make_shared<std::vector<uint8_t>>();
                std::vector<std::string> fields;
                // buildFrame() has already emitted the mismatch with the reason, so only the close
                // remains.
                if (!srv_.buildFrame(s.id, s.fields, *bytes, &fields)) {
                    closeConn("bad send step");
                    return;
                }
                json ev = base("sent");
                ev["step"] = index;
                ev["id"] = s.id;
                ev["fields"] = fields;
                write(bytes, ev);
                break;
            }
            // Goes out exactly as written in the scenario, with no length or id added.
            case GameStep::Kind::SendBytes: {
                auto bytes = std::make_shared<std::vector<uint8_t>>(s.bytes);
                json ev = base("sent");
                ev["step"] = index;
                ev["bytes"] = toHex(s.bytes);
                write(bytes, ev);
                break;
            }
            case GameStep::Kind::Close:
                closeConn("scenario");
                break;
            case GameStep::Kind::Wait: {
                auto self = shared_from_this();
                // On the manual clock the connection counts as paced, which tells the caller that
                // advancing the clock will move it on.
                setBusy(false, srv_.manualClock);
                // On the manual clock this callback still runs after the connection has closed;
                // setBusy() and next() both check `closed_` for that case.
                srv_.pause(pause_, s.waitMs, [this, self] {
                    setBusy(true);
                    next();
                });
                break;
            }
        }
    }

    // Starts the timeout for one read. It uses the absolute `deadline_`, so arming again for the
    // same step does not extend the wait.
    void arm() {
        waiting_ = true;
        timedOut_ = false;
        // Tells this wait from later ones. If wait 3 ends just as its timer expires, its handler
        // may run during wait 4; the number differs, so it does not cancel the new read.
        const int seq = ++waitSeq_;
        timer_.expires_at(deadline_);
        auto self = shared_from_this();
        timer_.async_wait([this, self, seq](std::error_code ec) {
            if (ec || !waiting_ || seq != waitSeq_) return;
            // Set before the cancel, which ends the pending read with an "aborted" error;
            // waitFailed() uses the flag to report a timeout instead.
            timedOut_ = true;
            std::error_code ignored;
            sock_.cancel(ignored);
        });
    }

    void disarm() {
        // Cancelling cannot recall a handler that is already queued, so this flag makes such a
        // handler do nothing.
        waiting_ = false;
        timer_.cancel();
    }

    // A closed connection is at rest, whatever handler of it still runs.
    void setBusy(bool busy, bool paced = false) {
        busy = busy && !closed_;
        srv_.updateGame(conn_, [busy, paced](ServerCore::GameRest& r) {
            r.busy = busy;
            r.paced = paced;
        });
    }
    // The byte count and `busy` change under one lock, so rest() cannot show the new bytes on a
    // connection that still looks idle.
    void countRead(size_t n) {
        const bool busy = !closed_;
        srv_.updateGame(conn_, [n, busy](ServerCore::GameRest& r) {
            r.read += n;
            r.busy = busy;
            r.paced = false;
        });
    }

    void waitFailed(size_t index, std::error_code ec) {
        // Closing the socket also fails the pending read; that failure is not the client's doing
        // and is not reported.
        if (closed_) return;
        json ev = base("mismatch");
        ev["step"] = index;
        // Checked first, because after a timeout `ec` only says that the read was aborted.
        if (timedOut_)
            ev["reason"] = "timeout";
        else if (ec == asio::error::eof || ec == asio::error::connection_reset)
            ev["reason"] = "peer closed";
        else
            ev["reason"] = ec.message();
        srv_.emit(ev);
        closeConn(ev["reason"].get<std::string>());
    }

    // Reports what differed and ends the connection; the rest of the script is not played. Keys in
    // `extra` are added last and replace earlier ones of the same name.
    void mismatch(size_t index, const std::string& why, json extra = json::object()) {
        json ev = base("mismatch");
        ev["step"] = index;
        ev["reason"] = why;
        for (auto& [k, v] : extra.items()) ev[k] = v;
        srv_.emit(ev);
        closeConn("mismatch");
    }

    void expectRaw(size_t index) {
        const GameStep& s = srv_.scenario.game[index];
        deadline_ = std::chrono::steady_clock::now() + expectTimeout(s);
        // The read completes when exactly this many bytes are in. If the client sends 3 of 4, the
        // step runs into its timeout instead of comparing a short buffer.
        buf_.assign(s.bytes.size(), 0);
        arm();
        auto self = shared_from_this();
        setBusy(false);
        asio::async_read(sock_, asio::buffer(buf_), [this, self, index](std::error_code ec, size_t n) {
            countRead(n);
            disarm();
            if (ec) return waitFailed(index, ec);
            const GameStep& s = srv_.scenario.game[index];
            json ev = base("received");
            ev["step"] = index;
            ev["raw"] = toHex(buf_);
            // Emitted before the comparison, so the log shows what arrived even when it is wrong.
            srv_.emit(ev);
            if (buf_ != s.bytes) return mismatch(index, "raw bytes differ", {{"expected", toHex(s.bytes)}});
            next();
        });
    }

    // Reads one frame; calls done(id, payload) or reports the framing error / wait failure.
    template <typename Done>
    void readFrame(size_t index, bool timed, Done done) {
        // One deadline covers both header and body. Untimed reads, used after the script, wait as
        // long as the client stays.
        if (timed) arm();
        auto self = shared_from_this();
        setBusy(false);
        asio::async_read(sock_, asio::buffer(header_), [this, self, index, timed, done](std::error_code ec, size_t n) {
            countRead(n);
            if (ec) {
                if (timed) disarm();
                // After the script a client that leaves is a normal end: the connection closes
                // with no mismatch.
                if (!timed) return closeConn(ec == asio::error::eof ? "peer closed" : ec.message());
                return waitFailed(index, ec);
            }
            const uint32_t len = readU32(header_);
            // Checked before the buffer is sized, so a bad length cannot cause a huge allocation.
            // The minimum must be at least 2, because the id is taken from the first two bytes.
            if (len < kMinFrameLength || len > kMaxFrameLength) {
                if (timed) disarm();
                return mismatch(index, "framing error: length " + std::to_string(len));
            }
            buf_.assign(len, 0);
            asio::async_read(sock_, asio::buffer(buf_), [this, self, index, timed, done](std::error_code ec, size_t n) {
                countRead(n);
                if (timed) disarm();
                if (ec) {
                    if (!timed) return closeConn("peer closed mid-frame");
                    return waitFailed(index, ec);
                }
                // The counted part starts with the big-endian id: length 6 with bytes 04 01 and
                // four more is message 1025 with a 4-byte payload.
                const uint16_t id = static_cast<uint16_t>((buf_[0] << 8) | buf_[1]);
                // The payload pointer refers to `buf_`, so `done` must finish with it before it
                // starts another read.
                done(id, buf_.data() + 2, buf_.size() - 2);
            });
        });
    }

    // Frames whose id the step ignores are recorded and skipped; the step keeps its one deadline.
    void expectFrame(size_t index, bool fresh = true) {
        // After an ignored frame the old deadline stands: if one arrives 3 s into a 5 s step, 2 s
        // remain for the expected frame.
        if (fresh) deadline_ = std::chrono::steady_clock::now() + expectTimeout(srv_.scenario.game[index]);
        readFrame(index, true, [this, index](uint16_t id, const uint8_t* payload, size_t size) {
            const GameStep& s = srv_.scenario.game[index];
            // The expected id is tested first, so it still counts as the answer when the ignore
            // list names it too.
            if (id != s.id && std::find(s.ignore.begin(), s.ignore.end(), id) != s.ignore.end()) {
                json ev = base("received");
                ev["step"] = index;
                ev["id"] = id;
                ev["payload"] = toHex(payload, size);
                ev["ignored"] = true;
                srv_.emit(ev);
                return expectFrame(index, false);
            }
            std::vector<std::string> fields;
            for (const auto& f : s.fields) fields.push_back(expandVariables(f, srv_.vars()));
            std::vector<FieldSpec> specs;
            std::string why;
            parseFields(fields, specs, &why);
            std::vector<std::string> got;
            // Done before the id is judged, so the event can carry `got` for a wrong message as
            // well.
            bool ok = matchPayload(specs, payload, size, got, why);
            json ev = base("received");
            ev["step"] = index;
            ev["id"] = id;
            ev["fields"] = got;
            ev["payload"] = toHex(payload, size);
            srv_.emit(ev);
            // A wrong id is reported ahead of differing fields, which say little about another
            // message.
            if (id != s.id) return mismatch(index, "expected message " + std::to_string(s.id), {{"id", id}});
            if (!ok) return mismatch(index, why, {{"id", id}, {"fields", got}});
            next();
        });
    }

    // After the script: every further frame is recorded until the peer closes.
    void readIdle() {
        // `step_` is one past the last step here; it serves as the step number if a framing error
        // is reported.
        readFrame(step_, false, [this](uint16_t id, const uint8_t* payload, size_t size) {
            json ev = base("received");
            ev["id"] = id;
            ev["payload"] = toHex(payload, size);
            srv_.emit(ev);
            readIdle();
        });
    }

    void write(std::shared_ptr<std::vector<uint8_t>> bytes, json ev) {
        auto self = shared_from_this();
        // The handler holds `bytes` because async_write does not copy the buffer. "sent" is
        // emitted after the write has completed, and then the next step starts.
        asio::async_write(sock_, asio::buffer(*bytes), [this, self, bytes, ev](std::error_code ec, size_t n) {
            // Updated before the event, so whoever sees "sent" finds these bytes counted in
            // rest().
            srv_.updateGame(conn_, [n](ServerCore::GameRest& r) { r.written += n; });
            if (ec) return closeConn(ec.message());
            srv_.emit(ev);
            next();
        });
    }

    void closeConn(const std::string& reason, bool report = true) {
        // Failure paths may call this more than once; the first call decides the reported reason.
        if (closed_) return;
        auto self = std::move(held_);  // the session may end with this call
        // Set before the cancels and the close, so the handlers they abort find the session closed
        // and report nothing.
        closed_ = true;
        waiting_ = false;
        timer_.cancel();
        pause_.cancel();
        // The rest state says closed before the event tells anyone.
        srv_.updateGame(conn_, [](ServerCore::GameRest& r) {
            r.open = false;
            r.busy = false;
            r.paced = false;
        });
        std::error_code ignored;
        sock_.shutdown(tcp::socket::shutdown_both, ignored);
        sock_.close(ignored);
        // False when the whole server is stopping.
        if (report) {
            json ev = base("closed");
            ev["reason"] = reason;
            srv_.emit(ev);
        }
    }

    ServerCore& srv_;
    tcp::socket sock_;
    asio::steady_timer timer_;
    asio::steady_timer pause_;  // a wait_ms step
    // Set by the expect step and not by arm(), so that several reads can share it.
    std::chrono::steady_clock::time_point deadline_;
    int conn_;
    size_t step_ = 0;
    bool closed_ = false;
    std::shared_ptr<GameSession> held_;  // at the end of the script, waiting for a replay
    bool waiting_ = false;
    bool timedOut_ = false;
    int waitSeq_ = 0;
    // A member and not a local, because the read fills it after the function that started it has
    // returned.
    uint8_t header_[4] = {};
    std::vector<uint8_t> buf_;
};

// One HTTP/1.1 connection: POSTed frames answered by rule, GET /files/<name> served from the directory.
class HttpSession : public Session, public std::enable_shared_from_this<HttpSession> {
public:
    // As with game sessions, this must be owned by a shared_ptr before start() is called.
    HttpSession(ServerCore& srv, tcp::socket sock, int conn)
        : srv_(srv), sock_(std::move(sock)), timer_(srv.io), conn_(conn) {}

    void start() { readRequest(); }

    void shutdownNow() override { close(); }

private:
    json base(const char* ev) const { return {{"event", ev}, {"channel", "http"}, {"conn", conn_}}; }

    // Counted among the requests in hand while busy.
    void setBusy(bool busy) {
        // Acting on changes alone keeps the shared count balanced: however often it is called, a
        // session adds at most 1.
        if (busy == busy_) return;
        busy_ = busy;
        std::lock_guard<std::mutex> lock(srv_.mutex);
        srv_.httpBusy += busy ? 1 : -1;
    }
    // A file paced by the manual clock, so the client waits on that clock too.
    void setPaused(bool paused) {
        // Without the manual clock this does nothing, so `httpPaused` stays 0.
        if (paused == paused_ || !srv_.manualClock) return;
        paused_ = paused;
        std::lock_guard<std::mutex> lock(srv_.mutex);
        srv_.httpPaused += paused ? 1 : -1;
    }

    void readRequest() {
        if (closed_) return;
        auto self = shared_from_this();
        // Bytes left over from the previous read mean a further request is already on its way, so
        // the session does not count as idle.
        setBusy(!in_.empty());
        asio::async_read_until(sock_, asio::dynamic_buffer(in_, kMaxHeaderBytes), "\r\n\r\n",
                               [this, self](std::error_code ec, size_t n) {
                                   setBusy(true);
                                   if (ec) return close();
                                   // `n` ends just after the blank line, but more may have
                                   // arrived. If a 120-byte head and 30 body bytes come together,
                                   // `n` is 120 and 30 bytes stay in `in_`.
                                   std::string head = in_.substr(0, n);
                                   in_.erase(0, n);
                                   onHead(head);
                               });
    }

    // Takes apart the request line and the headers it knows, then collects the body and calls
    // onRequest(). Replies sent from here close the connection, because the unread body would
    // otherwise be taken for the next request.
    void onHead(const std::string& head) {
        size_t eol = head.find("\r\n");
        std::string line = head.substr(0, eol);
        // The first and the last space delimit the target; fewer than two spaces make the line
        // invalid.
        size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        if (sp1 == std::string::npos || sp2 == sp1) return respond(400, {}, false);
        method_ = line.substr(0, sp1);
        target_ = line.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string version = line.substr(sp2 + 1);
        // Sets the default by version; a Connection header further down can override it.
        keepAlive_ = version == "HTTP/1.1";
        size_t contentLength = 0;
        bool expectContinue = false;
        size_t pos = eol + 2;
        while (pos < head.size()) {
            size_t e = head.find("\r\n", pos);
            if (e == std::string::npos || e == pos) break;
            std::string h = head.substr(pos, e - pos);
            pos = e + 2;
            size_t colon = h.find(':');
            if (colon == std::string::npos) continue;
            std::string name = lower(trim(h.substr(0, colon)));
            std::string value = trim(h.substr(colon + 1));
            if (name == "content-length") {
                // A number too large for the type saturates at its maximum, so it is caught by the
                // size check below.
                contentLength = std::strtoull(value.c_str(), nullptr, 10);
            } else if (name == "connection") {
                std::string v = lower(value);
                if (v == "close") keepAlive_ = false;
                if (v == "keep-alive") keepAlive_ = true;
            } else if (name == "expect" && lower(value) == "100-continue") {
                expectContinue = true;
            } else if (name == "transfer-encoding") {
                return respond(400, {}, false);  // no chunked request bodies here
            }
        }
        // A proxy request names the whole URL; only its path matters here.
        if (target_.rfind("http://", 0) == 0) {
            size_t slash = target_.find('/', 7);
            target_ = slash == std::string::npos ? "/" : target_.substr(slash);
        }
        if (contentLength > kMaxBodyBytes) return respond(413, {}, false);
        auto self = shared_from_this();
        auto readBody = [this, self, contentLength]() {
            // Also covers requests without a body, whose length is 0.
            if (in_.size() >= contentLength) return onRequest(contentLength);
            // Reads just the missing part: with 30 of 100 bytes present it asks for 70, so nothing
            // of a following request is taken in.
            asio::async_read(sock_, asio::dynamic_buffer(in_, kMaxBodyBytes + kMaxHeaderBytes),
                             asio::transfer_exactly(contentLength - in_.size()),
                             [this, self, contentLength](std::error_code ec, size_t) {
                                 if (ec) return close();
                                 onRequest(contentLength);
                             });
        };
        // Such a client holds its body back until it is told to go on. If the body is already
        // here, the interim reply is skipped.
        if (expectContinue && in_.size() < contentLength) {
            auto cont = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
            asio::async_write(sock_, asio::buffer(*cont), [this, self, cont, readBody](std::error_code ec, size_t) {
                if (ec) return close();
                readBody();
            });
            return;
        }
        readBody();
    }

    void onRequest(size_t contentLength) {
        // Takes the body and leaves any bytes after it in `in_` for the next request.
        std::vector<uint8_t> body(in_.begin(), in_.begin() + contentLength);
        in_.erase(0, contentLength);
        // The query is cut off before routing, so "/files/a.bin?v=1" serves "a.bin".
        std::string path = target_.substr(0, target_.find('?'));
        if (method_ == "POST" && path == "/") return onPost(body);
        if (method_ == "GET" && path.rfind("/files/", 0) == 0) return onFile(path.substr(7));
        json ev = base("mismatch");
        ev["reason"] = "unknown request " + method_ + " " + target_;
        srv_.emit(ev);
        respond(404, {}, keepAlive_);
    }

    void onPost(const std::vector<uint8_t>& body) {
        std::vector<Frame> frames;
        std::string error;
        if (!splitFrames(body.data(), body.size(), frames, &error) || frames.size() != 1) {
            json ev = base("mismatch");
            // An empty error means the body split cleanly, but into none or several frames.
            ev["reason"] = error.empty() ? "request body is not one frame" : error;
            srv_.emit(ev);
            return respond(400, {}, keepAlive_);
        }
        const Frame& req = frames[0];
        json rev = base("received");
        rev["id"] = req.id;
        rev["payload"] = toHex(req.payload);
        srv_.emit(rev);
        // Rules are tried in scenario order and the first that fits answers.
        auto& rules = srv_.scenario.http;
        for (size_t i = 0; i < rules.size(); ++i) {
            HttpRule& rule = rules[i];
            if (rule.on != req.id) continue;
            // A negative `times` means no limit. A used-up rule is passed over, so a rule with
            // `times` 1 can answer the first request and a later rule for the same id the
            // following ones.
            if (rule.times >= 0 && srv_.ruleUses[i] >= rule.times) continue;
            if (!rule.fields.empty() && !requestMatches(rule, req)) continue;
            ++srv_.ruleUses[i];
            // The request is accepted and gets no answer; the connection stays open until the
            // client gives up.
            if (rule.stall) {
                json ev = base("sent");
                ev["rule"] = i;
                ev["stalled"] = true;
                srv_.emit(ev);
                return drainUntilClose();
            }
            std::vector<uint8_t> out;
            json ids = json::array();
            // Every reply frame goes into one body: two frames repeated three times give six
            // frames and six entries in `ids`.
            for (int r = 0; r < rule.replyRepeat; ++r) {
                for (const auto& f : rule.reply) {
                    // The cause has already been emitted by buildFrame().
                    if (!srv_.buildFrame(f.id, f.fields, out, nullptr)) return respond(500, {}, false);
                    ids.push_back(f.id);
                }
            }
            out.insert(out.end(), rule.replyBytes.begin(), rule.replyBytes.end());
            json ev = base("sent");
            ev["rule"] = i;
            ev["status"] = rule.status;
            ev["ids"] = ids;
            ev["bytes"] = out.size();
            // Emitted before the response is written, unlike "sent" on the game channel, which
            // follows its write.
            srv_.emit(ev);
            return respond(rule.status, out, keepAlive_);
        }
        json ev = base("mismatch");
        ev["reason"] = "no rule for message " + std::to_string(req.id);
        ev["id"] = req.id;
        srv_.emit(ev);
        respond(404, {}, keepAlive_);
    }

    // A rule with fields answers only the requests whose payload matches them.
    static bool requestMatches(const HttpRule& rule, const Frame& req) {
        std::vector<FieldSpec> specs;
        std::vector<std::string> got;
        std::string why;
        // A rule whose fields do not parse matches no request.
        if (!parseFields(rule.fields, specs, &why)) return false;
        return matchPayload(specs, req.payload.data(), req.payload.size(), got, why);
    }

    void onFile(const std::string& name) {
        const Scenario& sc = srv_.scenario;
        std::error_code ec;
        if (!isPlainFileName(name) || sc.filesDir.empty()) return fileMissing(name);
        file_.open(sc.filesDir + "/" + name, std::ios::binary);
        if (!file_) return fileMissing(name);
        file_.seekg(0, std::ios::end);
        // The size comes from seeking to the end. It is announced in full even when the scenario
        // will cut the file short, so the client can tell that bytes are missing.
        fileSize_ = static_cast<uint64_t>(file_.tellg());
        file_.seekg(0);
        // A non-empty name marks a file in progress; fileDone() clears it.
        fileName_ = name;
        fileSent_ = 0;
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           std::to_string(fileSize_) + "\r\n\r\n";
        auto buf = std::make_shared<std::string>(head);
        auto self = shared_from_this();
        asio::async_write(sock_, asio::buffer(*buf), [this, self, buf](std::error_code ec, size_t) {
            if (ec) return fileDone(false, "client went away");
            pumpFile();
        });
    }

    void fileMissing(const std::string& name) {
        // Built here and not in fileDone(), because `fileName_` is not set for a file that was not
        // opened.
        json ev = base("file_served");
        ev["name"] = name;
        ev["status"] = 404;
        ev["complete"] = false;
        srv_.emit(ev);
        respond(404, {}, keepAlive_);
    }

    // Sends one chunk and is called again when that is written, until the limit is reached. The
    // limit is the file size or, if lower, the scenario's point for failing or stalling.
    void pumpFile() {
        if (closed_) return;
        const Scenario& sc = srv_.scenario;
        uint64_t limit = fileSize_;
        if (sc.failFileAfterBytes >= 0) limit = std::min<uint64_t>(limit, sc.failFileAfterBytes);
        if (sc.stallFileAfterBytes >= 0) limit = std::min<uint64_t>(limit, sc.stallFileAfterBytes);
        // A tenth of the rate per chunk goes with the 100 ms pause below: 50000 gives 5000 bytes
        // each time. The minimum of 1 keeps a rate under 10 from stopping the file.
        uint64_t chunk = sc.throttleBps > 0 ? std::max<int64_t>(1, sc.throttleBps / 10) : kFileChunk;
        // `fileSent_` grows by at most this remainder, so the subtraction cannot go below zero.
        uint64_t n = std::min<uint64_t>(chunk, limit - fileSent_);
        if (n == 0) {
            file_.close();
            // Completion is tested first, so a fail or stall point at or beyond the end of the
            // file has no effect.
            if (fileSent_ == fileSize_) {
                fileDone(true, "");
                return readRequestIfKept();
            }
            // If both points are set, the lower one is reached first: fail at 300 and stall at 200
            // stalls at 200. When they are equal, failing wins.
            if (sc.failFileAfterBytes >= 0 && fileSent_ >= static_cast<uint64_t>(sc.failFileAfterBytes)) {
                fileDone(false, "failed on purpose");
                return close();
            }
            fileDone(false, "stalled on purpose");
            return drainUntilClose();
        }
        fileBuf_.resize(n);
        file_.read(reinterpret_cast<char*>(fileBuf_.data()), static_cast<std::streamsize>(n));
        // The file gave fewer bytes than measured at the start. The length is already announced,
        // so closing is how the client learns of it.
        if (static_cast<uint64_t>(file_.gcount()) != n) {
            fileDone(false, "read error");
            return close();
        }
        auto self = shared_from_this();
        // `fileBuf_` must stay unchanged until this write completes; the next chunk is read after
        // that.
        asio::async_write(sock_, asio::buffer(fileBuf_), [this, self, n](std::error_code ec, size_t) {
            if (ec) {
                fileDone(false, "client went away");
                return close();
            }
            fileSent_ += n;
            if (srv_.scenario.throttleBps > 0) {
                // During the pause the session is not busy but, on the manual clock, paused;
                // rest() reports the two separately.
                setBusy(false);
                setPaused(true);
                srv_.pause(timer_, 100, [this, self] {
                    setBusy(true);
                    setPaused(false);
                    pumpFile();
                });
                return;
            }
            pumpFile();
        });
    }

    void fileDone(bool complete, const std::string& reason) {
        // Each file is reported once; further calls find the name cleared.
        if (fileName_.empty()) return;
        json ev = base("file_served");
        ev["name"] = fileName_;
        ev["status"] = 200;
        ev["bytes"] = fileSent_;
        ev["complete"] = complete;
        if (!reason.empty()) ev["reason"] = reason;
        srv_.emit(ev);
        fileName_.clear();
    }

    void respond(int status, const std::vector<uint8_t>& body, bool keep) {
        if (closed_) return;
        // Remembered for the write handler, which either reads the next request or closes.
        keepAlive_ = keep;
        std::string head =
            "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
            (keep ? "\r\n" : "\r\nConnection: close\r\n") + "\r\n";
        // Head and body share one buffer, which the handler keeps alive until the write is done.
        auto out = std::make_shared<std::vector<uint8_t>>(head.begin(), head.end());
        out->insert(out->end(), body.begin(), body.end());
        auto self = shared_from_this();
        asio::async_write(sock_, asio::buffer(*out), [this, self, out](std::error_code ec, size_t) {
            if (ec) return close();
            readRequestIfKept();
        });
    }

    void readRequestIfKept() {
        if (keepAlive_)
            readRequest();
        else
            close();
    }

    // Reads and discards until the client leaves. The pending read keeps the session alive and is
    // also how the disconnect is noticed.
    void drainUntilClose() {
        auto self = shared_from_this();
        setBusy(false);
        sock_.async_read_some(asio::buffer(drain_), [this, self](std::error_code ec, size_t) {
            if (ec) return close();
            drainUntilClose();
        });
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        // Gives back this session's share of the shared counters, so rest() does not wait for a
        // closed connection.
        setBusy(false);
        setPaused(false);
        timer_.cancel();
        std::error_code ignored;
        sock_.shutdown(tcp::socket::shutdown_both, ignored);
        sock_.close(ignored);
    }

    ServerCore& srv_;
    tcp::socket sock_;
    asio::steady_timer timer_;
    int conn_;
    bool closed_ = false;
    bool busy_ = false;
    bool paused_ = false;
    bool keepAlive_ = true;
    // Bytes received but not yet used; they carry over from one request to the next.
    std::string in_;
    std::string method_, target_;
    std::ifstream file_;
    std::string fileName_;
    uint64_t fileSize_ = 0, fileSent_ = 0;
    std::vector<uint8_t> fileBuf_;
    uint8_t drain_[512] = {};
};

void ServerCore::acceptGame() {
    gameAcceptor.async_accept([this](std::error_code ec, tcp::socket sock) {
        // Closing the acceptor in stop() ends the pending accept with this error, and the accept
        // is not renewed.
        if (stopped || ec == asio::error::operation_aborted) return;
        if (ec) return acceptFailed("game", ec, gameRetry, [this] { acceptGame(); });
        auto s = std::make_shared<GameSession>(*this, std::move(sock), nextConn++);
        track(s);
        s->start();
        // Accepts again at once, so several game connections can be open; the rest state follows
        // the newest.
        acceptGame();
    });
}

void ServerCore::acceptHttp() {
    httpAcceptor.async_accept([this](std::error_code ec, tcp::socket sock) {
        if (stopped || ec == asio::error::operation_aborted) return;
        if (ec) return acceptFailed("http", ec, httpRetry, [this] { acceptHttp(); });
        auto s = std::make_shared<HttpSession>(*this, std::move(sock), nextConn++);
        track(s);
        s->start();
        acceptHttp();
    });
}

// Adds nothing of its own; as a plain ServerCore it can be passed to the helpers below.
class DevServer::Impl : public ServerCore {};

DevServer::DevServer() : impl_(new Impl) {}

// The thread must be joined before its members go, since destroying a joinable std::thread ends
// the process. Without a start, stop() does nothing.
DevServer::~DevServer() { stop(); }

bool DevServer::load(const json& scenario, const std::string& baseDir, std::string* error) {
    // The io thread reads the scenario without a lock, so it cannot be replaced after start().
    // `started` stays set after stop(), so a stopped server refuses too.
    if (impl_->started) {
        if (error) *error = "the server is already running";
        return false;
    }
    // Parsed into a local first, so a scenario that fails to parse leaves the loaded one in place.
    Scenario sc;
    if (!sc.parse(scenario, baseDir, error)) return false;
    impl_->scenario = std::move(sc);
    return true;
}

bool DevServer::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = path + " is not valid JSON";
        return false;
    }
    size_t slash = path.rfind('/');
    // Relative names are resolved from the scenario's own directory: "a/b.json" gives "a", and
    // "b.json" gives ".".
    return load(j, slash == std::string::npos ? "." : path.substr(0, slash), error);
}

bool DevServer::start(uint16_t gamePort, uint16_t httpPort, std::string* error) {
    Impl& d = *impl_;
    if (d.started) {
        if (error) *error = "already started";
        return false;
    }
    auto listen = [&](tcp::acceptor& acc, uint16_t port, uint16_t& bound, bool listening) {
        std::error_code ec;
        tcp::endpoint ep(asio::ip::make_address_v4("127.0.0.1"), port);
        // Each stage runs only if the one before succeeded, so `ec` keeps the first error.
        acc.open(ep.protocol(), ec);
        if (!ec) acc.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) acc.bind(ep, ec);
        // A port that is bound but not listening stays reserved while connection attempts to it
        // are refused.
        if (!ec && listening) acc.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
            return false;
        }
        // Read back because port 0 lets the system choose one.
        bound = acc.local_endpoint().port();
        return true;
    };
    const bool gameListens = !d.scenario.gameBoundNotListening;
    if (!listen(d.gameAcceptor, gamePort, d.gamePort, gameListens) ||
        !listen(d.httpAcceptor, httpPort, d.httpPort, true)) {
        // Closes both, so a failure on the second port does not keep the first one taken.
        std::error_code ignored;
        d.gameAcceptor.close(ignored);
        d.httpAcceptor.close(ignored);
        return false;
    }
    d.ruleUses.assign(d.scenario.http.size(), 0);
    d.started = true;
    if (gameListens) d.acceptGame();
    d.acceptHttp();
    // Started last, when the shared state is complete. The pending HTTP accept gives run() work to
    // wait for, so it does not return at once.
    d.thread = std::thread([&d] { d.io.run(); });
    return true;
}

// Written without a lock and read by the io thread, so set it before start().
void DevServer::setHoldAtScriptEnd(bool hold) { impl_->holdAtScriptEnd = hold; }

void DevServer::setKeptEvents(size_t count) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Cannot raise the built-in limit. A lower one takes effect with the next event, and 0 still
    // keeps the newest.
    impl_->maxKept = std::min(count, kMaxKeptEvents);
}

namespace {

// Runs fn on the server thread for each live session and counts the sessions it took.
template <typename Fn>
int forEachSession(ServerCore& d, Fn fn) {
    if (!d.started || d.stopped) return 0;
    // Shared with the posted handler, so the promise still exists if the handler runs after this
    // caller has stopped waiting.
    auto done = std::make_shared<std::promise<int>>();
    std::future<int> result = done->get_future();
    asio::post(d.io, [&d, fn, done] {
        int n = 0;
        for (auto& w : d.sessions)
            if (auto s = w.lock()) n += fn(*s) ? 1 : 0;
        done->set_value(n);
    });
    // After 10 s the result is 0, although `fn` may still run later. Do not call this from the
    // event sink: that runs on the io thread, which would be waiting for itself.
    return result.wait_for(std::chrono::seconds(10)) == std::future_status::ready ? result.get() : 0;
}

}  // namespace

bool DevServer::replayGame(size_t fromStep) {
    return forEachSession(*impl_, [fromStep](Session& s) { return s.replayFrom(fromStep); }) > 0;
}

int DevServer::dropGameConnections() {
    // HTTP sessions inherit the default that returns false, so they are neither closed nor
    // counted.
    return forEachSession(*impl_, [](Session& s) { return s.drop(); });
}

void DevServer::stop() {
    Impl& d = *impl_;
    if (!d.started || d.stopped) return;
    // Sockets and timers belong to the io thread, so they are closed there and not by the caller.
    asio::post(d.io, [&d] {
        d.stopped = true;
        std::error_code ignored;
        d.gameAcceptor.close(ignored);
        d.httpAcceptor.close(ignored);
        d.gameRetry.cancel();
        d.httpRetry.cancel();
        for (auto& w : d.sessions)
            if (auto s = w.lock()) s->shutdownNow();
    });
    // Queued behind the shutdown above, so the sessions are closed before the loop ends.
    asio::post(d.io, [&d] { d.io.stop(); });
    // Once this returns, no handler runs any more. The call must come from another thread, because
    // the io thread cannot join itself.
    if (d.thread.joinable()) d.thread.join();
}

void DevServer::useManualClock() {
    // Ignored once running, since the io thread reads the flag unlocked and pauses may already be
    // on real timers.
    if (!impl_->started) impl_->manualClock = true;
}

void DevServer::advanceClock(double seconds) {
    Impl& d = *impl_;
    if (!d.started || !d.thread.joinable()) return;  // not running, or stopped
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        // Counted before posting, so rest() cannot call the clock settled while this advance is
        // queued.
        ++d.clockRequested;
    }
    const double ms = seconds * 1000.0;
    asio::post(d.io, [&d, ms] {
        // The argument is a point in time, not a step: 1.5 and then 2 puts the clock at 2000 ms.
        // An earlier time leaves it where it is.
        d.clockMs = std::max(d.clockMs, ms);
        // A pause that ends may start another one, due at once when it is 0 ms long.
        while (!d.pauses.empty() && d.pauses.begin()->first <= d.clockMs) {
            // Taken out of the map before it runs, because it may add a new pause. That one counts
            // from the new time: after a jump to 2000, a 100 ms pause is due at 2100 and waits for
            // the next advance.
            std::function<void()> fn = std::move(d.pauses.begin()->second);
            d.pauses.erase(d.pauses.begin());
            fn();
        }
        // Locked only now, as the callbacks take this mutex themselves. Counting last means that a
        // settled clock has run its due pauses.
        std::lock_guard<std::mutex> lock(d.mutex);
        ++d.clockApplied;
    });
}

DevServer::Rest DevServer::rest() const {
    const Impl& d = *impl_;
    // One lock for all the fields, so the snapshot shows a single moment.
    std::lock_guard<std::mutex> lock(d.mutex);
    Rest r;
    r.clockApplied = d.clockApplied == d.clockRequested;
    r.busy = d.httpBusy > 0 || d.gameRest.busy;
    r.httpPaced = d.httpPaused > 0;
    r.gameOpen = d.gameRest.open;
    r.gamePaced = d.gameRest.paced;
    r.gameRead = d.gameRest.read;
    r.gameWritten = d.gameRest.written;
    return r;
}

uint16_t DevServer::gamePort() const { return impl_->gamePort; }
uint16_t DevServer::httpPort() const { return impl_->httpPort; }

// Returns copies of the kept events, oldest first; droppedEvents() tells how many came before
// them.
std::vector<json> DevServer::events() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<json> out;
    out.reserve(impl_->events.size());
    for (const auto& e : impl_->events) out.push_back(e.first);
    return out;
}

uint64_t DevServer::droppedEvents() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->dropped;
}

bool DevServer::waitForEvent(const std::function<bool(const json&)>& pred, double timeoutSeconds) const {
    Impl& d = *impl_;
    std::unique_lock<std::mutex> lock(d.mutex);
    // Starts at the oldest kept event, so one that happened before the call also satisfies the
    // wait.
    uint64_t checked = d.dropped;  // counted from the first event ever
    // Looks at each event once per call. With 10 dropped and 5 kept, the positions are 10 to 14,
    // and position 12 is found at index 2. `pred` runs under the mutex, so it must not call
    // methods that lock it.
    auto check = [&] {
        // Jumps over events that were pushed out of the log during the wait.
        checked = std::max(checked, d.dropped);
        for (; checked < d.dropped + d.events.size(); ++checked)
            if (pred(d.events[checked - d.dropped].first)) return true;
        return false;
    };
    // The timeout is used as given; waitScale() is not applied here.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (check()) return true;
        // Looks once more after a timeout, for an event that arrived just at the deadline. Other
        // wake-ups go round the loop again.
        if (d.cv.wait_until(lock, deadline) == std::cv_status::timeout) return check();
    }
}

void DevServer::setEventSink(std::function<void(const json&)> sink) {
    // A call already in progress uses its own copy, so the old sink may still finish one event
    // after this returns.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->sink = std::move(sink);
}

// Gives a copy fit for display: for the listed ids the payload and fields are replaced by a size
// and a marker. The event in the log is not changed.
nlohmann::json DevServer::printable(const nlohmann::json& event) {
    static const int kSecretIds[] = {1055, 1067, 1090, 1091};
    // Without a payload or an integer id the event comes back as it is; this also keeps get<int>()
    // from throwing.
    if (!event.contains("payload") || !event.contains("id") || !event["id"].is_number_integer()) return event;
    const int id = event["id"].get<int>();
    if (std::find(std::begin(kSecretIds), std::end(kSecretIds), id) == std::end(kSecretIds)) return event;
    nlohmann::json shown = event;
    shown.erase("payload");
    shown.erase("fields");
    // The payload is hex text with two digits per byte, so 20 characters are shown as 10 bytes.
    if (event["payload"].is_string()) shown["payload_bytes"] = event["payload"].get<std::string>().size() / 2;
    shown["payload_hidden"] = true;
    return shown;
}

}  // namespace devserver
