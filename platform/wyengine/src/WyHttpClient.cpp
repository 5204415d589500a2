/*
 * Sends message frames by HTTP POST and downloads files by GET, using libcurl on a job thread. The
 * public calls check their input and queue an HttpJob; Shared::work() runs it, and results go back
 * to the engine thread as delegate calls or, for answer frames, to WyMessageCenter. A job carries
 * the generation current when it was requested. Once that is stale, a running transfer is aborted
 * through its progress callback and its outcome is not reported. The shared_ptr to Shared keeps
 * the job state alive for posted results after the client itself is gone.
 */
#include "WyHttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "WyDataTransStream.h"
#include "WyDevice.h"
#include "WyFrame.h"
#include "WyJobThread.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/FilePtr.h"
#include "scene2d/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards g_limits, which the job threads read. A transfer copies the limits once at its start, so
// a change applies from the next one.
std::mutex g_limitsMutex;
WyHttpClient::Limits g_limits;

struct CurlEasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

// curl_slist_append hands back the head of the list, or null (list unchanged) when out of memory.
void appendHeader(CurlList& list, const char* line) {
    if (curl_slist* head = curl_slist_append(list.get(), line)) {
        // The returned head already includes the old nodes. Ownership is given up first, because
        // reset() would otherwise free the list it has just been handed.
        list.release();
        list.reset(head);
    }
}

// Clients share curl's process-wide setup, so it is done once, whichever client is created first.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Options every transfer shares: protocols, proxy, certificates, no signals.
void commonOptions(CURL* curl, char* errorBuffer) {
    // Keeps curl from using signals for its timeouts, which would not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Set apart from the first protocol list, because a redirect could otherwise lead to a
    // different protocol.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // curl keeps this pointer, so the buffer must outlive the handle. Callers zero it first, and
    // an empty text afterwards means curl gave no detail.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // 100 bytes is the room isCMWAP() needs for the longest host it copies.
    char proxyHost[100] = {0};
    uint16_t proxyPort = 0;
    if (WyDevice::isCMWAP(proxyHost, proxyPort) && proxyHost[0]) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost);
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxyPort));
        curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment either
    }
}

// Runs the transfer with its write and progress callbacks on `state`; status is 0 without an answer.
CURLcode perform(CURL* curl, curl_write_callback write, curl_xferinfo_callback progress, void* state, long& status) {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, state);
    // Progress callbacks are off by default. Both transfers need theirs, since that is where a
    // stale generation is noticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return rc;
}

// One queued transfer. A download uses path, a request uses body; the generation is the one
// current when the caller asked, not when the job starts.
struct HttpJob {
    bool download = false;
    std::string url;
    std::string path;           // download target
    std::vector<uint8_t> body;  // request frame
    int generation = 0;
};

}  // namespace

struct WyHttpClient::Shared : WyJobThread<WyHttpClient::Shared, WyHttpClient, WyHttpClientDelegate, HttpJob> {
    using Job = HttpJob;

    void requestError(const std::shared_ptr<Shared>& self, int gen) {
        post(self, gen, [](WyHttpClient* c, WyHttpClientDelegate* d) { d->onHttpRequestError(c); });
    }

    void work(const std::shared_ptr<Shared>& self, const Job& job) {
        if (job.download)
            download(self, job);
        else
            request(self, job);
    }

    // --- POST of one frame --------------------------------------------------------------------

    struct RequestState {
        Shared* shared;
        int gen;
        std::vector<uint8_t> answer;
        unsigned long maxBytes;
        bool tooLong = false;
    };

    static size_t onAnswerBytes(char* data, size_t size, size_t count, void* user) {
        auto* st = static_cast<RequestState*>(user);
        const size_t n = size * count;
        // Checked before the bytes are stored, so the answer stays within the limit: with 90 of
        // 100 bytes held, a block of 20 is refused whole. Returning less than n makes curl abort.
        if (st->answer.size() + n > st->maxBytes) {
            st->tooLong = true;
            return 0;
        }
        st->answer.insert(st->answer.end(), data, data + n);
        return n;
    }

    // A non-zero result makes curl abort, which is how a cancelled request ends before its
    // timeout.
    static int onRequestProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* st = static_cast<RequestState*>(user);
        return st->shared->stale(st->gen) ? 1 : 0;
    }

    // Posts one frame and takes the body of the answer as a sequence of frames. They are delivered
    // only if the whole answer splits cleanly; otherwise the delegate gets a single error.
    void request(const std::shared_ptr<Shared>& self, const Job& job) {
        const Limits limits = WyHttpClient::limits();
        RequestState st{this, job.generation, {}, limits.maxAnswerBytes};
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        CurlHandle handle(curl_easy_init());
        if (!handle) return requestError(self, job.generation);
        CURL* curl = handle.get();
        CurlList headers;
        appendHeader(headers, "Content-Type: application/octet-stream");
        // An empty Expect header stops curl from asking for "100 Continue" and waiting for it
        // before it sends a larger body.
        appendHeader(headers, "Expect:");
        commonOptions(curl, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl does not copy the body, so job.body must stay unchanged during the transfer. The
        // explicit size is needed because a frame may contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        // A redirect is not followed; it ends up as a status other than 200 and is reported as an
        // error.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.requestTimeoutMs);
        long status = 0;
        const CURLcode rc = perform(curl, &Shared::onAnswerBytes, &Shared::onRequestProgress, &st, status);
        // The handle refers to the header list, so it is released first.
        handle.reset();
        headers.reset();
        if (stale(job.generation)) return;

        std::string why;
        std::vector<WyFrame> frames;
        // The limit is tested before rc, as the abort it caused also sets rc and would hide the
        // real reason.
        if (st.tooLong) {
            why = "answer over " + std::to_string(limits.maxAnswerBytes) + " bytes";
        } else if (rc != CURLE_OK) {
            why = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        } else if (status != 200) {
            why = "status " + std::to_string(status);
        } else if (st.answer.empty()) {
            why = "empty answer";
        } else {
            WyFrameSplitter splitter;
            splitter.feed(st.answer.data(), st.answer.size());
            WyFrame f;
            while (splitter.next(f)) {
                frames.push_back(std::move(f));
                f = WyFrame();
            }
            // Bytes left over mean that the last frame is incomplete. One good frame followed by
            // three stray bytes therefore fails as a whole, and the good frame is not delivered
            // either.
            if (splitter.failed() || splitter.buffered() != 0) why = "malformed answer";
        }
        if (!why.empty()) {
            std::string url = job.url;
            post(self, job.generation, [url, why](WyHttpClient* c, WyHttpClientDelegate* d) {
                scene2d::log("request to %s failed: %s", url.c_str(), why.c_str());
                d->onHttpRequestError(c);
            });
            return;
        }
        // The frames go out in order; a handler that stops or deletes the client ends the rest.
        auto shared = std::make_shared<std::vector<WyFrame>>(std::move(frames));
        const int gen = job.generation;
        // Posted as one task, so the frames are handled in a single run on the engine thread.
        scene2d::EngineQueue::post([self, gen, shared] {
            for (WyFrame& f : *shared) {
                WyHttpClient* c = self->owner;
                if (!c || self->stale(gen)) return;
                WyMessageCenter::getInstance()->receive(f.id, std::move(f.payload), WyMessageSource::http(c));
            }
        });
    }

    // --- GET into a file ------------------------------------------------------------------------

    struct DownloadState {
        Shared* shared;
        std::shared_ptr<Shared> self;
        int gen;
        std::string url;
        scene2d::FilePtr file;
        CURL* curl = nullptr;
        unsigned long maxBytes = 0;
        curl_off_t written = 0;
        bool began = false;
        bool tooLarge = false;
        bool writeFailed = false;
        Clock::time_point lastProgress;
        bool progressSent = false;
        Clock::time_point speedStart;
        curl_off_t speedBytes = 0;
        // curl's low-speed check averages over several seconds, so bytes before a stall hide it:
        // the time since the last new byte is watched here as well.
        long stallLimitSec = 0;
        // Starts at -1 so that the first progress call, with 0 bytes written, counts as a change
        // and starts the stall clock.
        curl_off_t stallBytes = -1;
        Clock::time_point stallSince;
        bool stalled = false;
    };

    // Yields -1 when the server gave no length, and delegates receive that value as the total.
    int totalOf(DownloadState& st) {
        curl_off_t length = -1;
        curl_easy_getinfo(st.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return length < 0 ? -1 : static_cast<int>(length);
    }

    // Announces the download once: from the first body bytes, or after the transfer when the file
    // is empty.
    void begin(DownloadState& st) {
        if (st.began) return;
        st.began = true;
        st.speedStart = Clock::now();  // speed is measured from the first byte
        st.speedBytes = st.written;
        const int total = totalOf(st);
        const std::string url = st.url;
        post(st.self, st.gen,
             [url, total](WyHttpClient* c, WyHttpClientDelegate* d) { d->onHttpGetBegin(c, url.c_str(), total); });
    }

    // Reports at most once every 100 ms. The first report goes out at once, and atEnd skips the
    // wait so that the final byte count is not lost.
    void progress(DownloadState& st, bool atEnd) {
        const auto now = Clock::now();
        if (!atEnd && st.progressSent && now - st.lastProgress < std::chrono::milliseconds(100)) return;
        st.progressSent = true;
        st.lastProgress = now;
        const int total = totalOf(st);
        const int done = static_cast<int>(st.written);
        const std::string url = st.url;
        post(st.self, st.gen, [url, total, done](WyHttpClient* c, WyHttpClientDelegate* d) {
            d->onHttpGetting(c, url.c_str(), total, done);
        });
    }

    static size_t onFileBytes(char* data, size_t size, size_t count, void* user) {
        auto* st = static_cast<DownloadState*>(user);
        const size_t n = size * count;
        // Needed besides curl's own size limit, because a server may not announce a length. It
        // comes before begin(), so an oversized first block is not announced as a started
        // download.
        if (static_cast<unsigned long>(st->written) + n > st->maxBytes) {
            st->tooLarge = true;
            return 0;
        }
        // Runs before written is raised, so the first speed window also counts this block.
        st->shared->begin(*st);
        if (std::fwrite(data, 1, n, st->file.get()) != n) {
            st->writeFailed = true;
            return 0;
        }
        st->written += static_cast<curl_off_t>(n);
        return n;
    }

    // curl calls this regularly, also while no data arrives, so it can notice a cancelled job or a
    // stall as well as send reports.
    static int onDownloadProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* st = static_cast<DownloadState*>(user);
        Shared* s = st->shared;
        if (s->stale(st->gen)) return 1;
        const auto seen = Clock::now();
        // Any new byte restarts the clock. With a limit of 30 s and the last byte at second 100,
        // the first call from second 130 on aborts. This runs before the check of began, so a
        // server that accepts the connection but sends nothing is caught too.
        if (st->written != st->stallBytes) {
            st->stallBytes = st->written;
            st->stallSince = seen;
        } else if (st->stallLimitSec > 0 && seen - st->stallSince >= std::chrono::seconds(st->stallLimitSec)) {
            st->stalled = true;
            return 1;
        }
        if (!st->began) return 0;  // nothing to report before the download begins
        if (st->written > 0) s->progress(*st, false);
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - st->speedStart).count();
        // Each report averages over the time since the last one, at least a second: 300000 bytes
        // in 1.5 s give 200000 bytes per second. The window then starts anew.
        if (elapsed >= 1.0) {
            const int bps = static_cast<int>((st->written - st->speedBytes) / elapsed);
            st->speedStart = now;
            st->speedBytes = st->written;
            s->post(st->self, st->gen, [bps](WyHttpClient* c, WyHttpClientDelegate* d) { d->onHttpSpeed(c, bps); });
        }
        return 0;
    }

    // Streams one URL into its target file. On success the delegate gets begin, progress and
    // completion; on failure one error, possibly after begin and some progress.
    void download(const std::shared_ptr<Shared>& self, const Job& job) {
        const Limits limits = WyHttpClient::limits();
        const std::string path = job.path;
        auto getError = [&](const std::string& why) {
            // A cancelled download ends silently, whatever made it fail.
            if (stale(job.generation)) return;
            std::string url = job.url;
            post(self, job.generation, [url, path, why](WyHttpClient* c, WyHttpClientDelegate* d) {
                scene2d::log("download of %s failed: %s", url.c_str(), why.c_str());
                d->onHttpGetError(c, path.c_str());
            });
        };
        DownloadState st;
        st.shared = this;
        st.self = self;
        st.gen = job.generation;
        st.url = job.url;
        st.maxBytes = limits.maxFileBytes;
        st.speedStart = Clock::now();
        st.stallLimitSec = limits.lowSpeedTimeSec;
        // Opened before the transfer, so a target that cannot be written is reported without any
        // network traffic.
        st.file = scene2d::openFile(path, "wb");
        if (!st.file) return getError("cannot write the target file");
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        CurlHandle handle(curl_easy_init());
        if (!handle) {
            st.file.reset();
            return getError("no transfer handle");
        }
        CURL* curl = handle.get();
        st.curl = curl;
        commonOptions(curl, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
        // For status 400 and above curl fails without passing on the body, so an error page is
        // neither written to the file nor announced through begin().
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        // Refuses a file whose announced length is over the limit before its body is read;
        // onFileBytes() covers the others.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxFileBytes));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedTimeSec);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);  // fewer, larger writes
        long status = 0;
        const CURLcode rc = perform(curl, &Shared::onFileBytes, &Shared::onDownloadProgress, &st, status);
        // Closed before the result is judged, as buffered data may fail to be written only now. It
        // also means the file is complete before the delegate hears of it.
        const bool closed = scene2d::closeFile(st.file);
        if (stale(job.generation)) return;
        std::string why;
        // The flags come before rc, because an abort from a callback leaves only a general error
        // there. The status check at the end catches answers such as 204, which curl counts as a
        // success.
        if (st.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            why = "file over " + std::to_string(limits.maxFileBytes) + " bytes";
        else if (st.writeFailed || !closed)
            why = "cannot write the target file";
        else if (st.stalled)
            why = "no data for " + std::to_string(limits.lowSpeedTimeSec) + " s";
        else if (rc != CURLE_OK)
            why = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        else if (status != 200)
            why = "status " + std::to_string(status);
        if (!why.empty()) {
            handle.reset();
            return getError(why);
        }
        // Does nothing if bytes have arrived; for an empty file it sends the begin call that
        // onFileBytes() never made.
        begin(st);
        progress(st, true);
        // Released only now, because begin() and progress() still ask the handle for the total
        // length.
        handle.reset();
        post(self, job.generation,
             [path](WyHttpClient* c, WyHttpClientDelegate* d) { d->onHttpGetCompleted(c, path.c_str()); });
    }
};

WyHttpClient::WyHttpClient() : shared_(std::make_shared<Shared>()) {
    // Must come before the job thread starts, since that thread uses curl.
    initCurlOnce();
    Shared::start(this, shared_);
}

WyHttpClient::~WyHttpClient() {
    // Cancels first, so that a running transfer gives up early and its results are dropped.
    stop();
    shared_->shutdown();
}

// The host is pasted into a URL, so characters that would change its meaning, such as a slash, "@"
// or a port's colon, are refused. An IPv6 address must stand in brackets and contain a colon:
// "[::1]" passes, "::1" does not.
bool WyHttpClient::isValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        bool colon = false;
        for (size_t i = 1; i + 1 < host.size(); ++i) {
            char c = host[i];
            if (c == ':')
                colon = true;
            else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.')
                return false;
        }
        return colon;
    }
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

// Failures are posted to the delegate, not called from here. A null stream, or offline mode after
// recording, ends without any callback.
void WyHttpClient::requestWithStream(const char* host, uint16_t port, WyDataTransStream* stream) {
    const std::string h = host ? host : "";
    // Taken on entry, so a stop() after this call makes the job or its posted error stale.
    const int gen = shared_->generation.load();
    if (!stream) return;
    std::vector<uint8_t> frame = stream->toFrame();
    if (frame.empty()) {
        scene2d::log("requestWithStream %u: the message is too long", static_cast<unsigned>(stream->getMsgId()));
        shared_->requestError(shared_, gen);
        return;
    }
    WyNetProbe::record(WyNetChannel::Http, h, port, *stream, frame);
    if (WyNetProbe::isOffline()) return;
    if (!isValidHost(h)) {
        scene2d::log("requestWithStream: host refused");
        shared_->requestError(shared_, gen);
        return;
    }
    Shared::Job job;
    job.url = "http://" + h + ":" + std::to_string(port) + "/";
    job.body = std::move(frame);
    job.generation = gen;
    shared_->enqueue(std::move(job));
}

// Both the URL scheme and the target path are checked before a job is queued. A refusal reaches
// the delegate as a posted onHttpGetError() with the path, like a failed transfer.
void WyHttpClient::getFile(const char* url, const char* path) {
    const std::string u = url ? url : "";
    const std::string p = path ? path : "";
    const int gen = shared_->generation.load();
    auto refuse = [&](const char* why) {
        scene2d::log("getFile: %s", why);
        shared_->post(shared_, gen, [p](WyHttpClient* c, WyHttpClientDelegate* d) { d->onHttpGetError(c, p.c_str()); });
    };
    if (!startsWithNoCase(u, "http://") && !startsWithNoCase(u, "https://")) return refuse("only http and https");
    // Keeps downloads within the writable and update directories, since the path is later opened
    // for writing and its old content cut off.
    if (p.empty() || !WyPath::getInstance()->isInsideWritableOrUpdate(p))
        return refuse("target outside the update and writable directories");
    Shared::Job job;
    job.download = true;
    job.url = u;
    job.path = p;
    job.generation = gen;
    shared_->enqueue(std::move(job));
}

void WyHttpClient::stop() { shared_->cancel(); }

void WyHttpClient::setLimitsForTest(const Limits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = limits;
}

// Returns a copy made under the lock, so a transfer works with one consistent set of limits.
WyHttpClient::Limits WyHttpClient::limits() {
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_limits;
}
