/*
 * Sets up and tears down the network tests' engine, server and recorder, and supplies their waits,
 * ports, files and archives. The harness is built first and everything else relies on it,
 * including the temporary root. On the way down it goes before the recorder is released, so a
 * target still registered with the library stays alive until the library has been reset.
 */
#include "WyNetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace wynet {

// The harness resets the library as well (wytest::resetEngineLibrary): the probe and the connection.
void NetTest::SetUp() {
    harness_ = std::make_unique<scene2d::test::Harness>();
    WyHttpClient::setLimitsForTest(WyHttpClient::Limits());
}

void NetTest::TearDown() {
    // The limits are shared by all clients, so a test's own values are cleared here as well as in
    // SetUp.
    WyHttpClient::setLimitsForTest(WyHttpClient::Limits());
    harness_.reset();
}

std::string NetTest::root() { return harness_->tempRoot(); }

void ServerTest::SetUp() {
    NetTest::SetUp();
    rec = new Recorder();
}

void ServerTest::TearDown() {
    NetTest::TearDown();
    rec->release();
}

void ServerTest::startServer(const nlohmann::json& scenario) {
    std::string error;
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(server.load(scenario, "", &error)) << error;
    ASSERT_TRUE(server.start(0, 0, &error)) << error;
}

// Adds one entry each to calls, sources and messages, so an index means the same message in all
// three. Without a reader it expects a byte and then a string, and a missing string is left out;
// with one, the messages entry stays empty.
void Recorder::onMessage(WyDataTransStream* s) {
    calls.push_back("msg " + std::to_string(s->getMsgId()));
    sources.push_back(s->getSource());
    std::vector<std::string> fields;
    if (reader) {
        reader(s);
    } else {
        WyString text;
        fields.push_back("u8:" + std::to_string(s->readByte()));
        if (s->readString(text)) fields.push_back("str:" + std::string(text.getData()));
    }
    messages.push_back(fields);
}

int Recorder::count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
}

bool waitRealTime(const std::function<bool()>& condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Binding to port 0 makes the system choose a free port, which is read back before the socket
// closes. It never listens, so connections are refused.
uint16_t closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool buildZip(const std::string& path, const std::vector<ZipEntry>& entries, bool store) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const auto& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/' && e.mode == 0) {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // libzip reads the buffer only when it writes the archive, so it owns a copy here.
            char* copy = e.content.empty() ? nullptr : static_cast<char*>(malloc(e.content.size()));
            if (copy) memcpy(copy, e.content.data(), e.content.size());
            zip_source_t* src = zip_source_buffer(za, copy, e.content.size(), copy ? 1 : 0);
            index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            // The archive owns the source only once the add succeeds.
            if (index < 0) zip_source_free(src);
        }
        if (index < 0) {
            zip_discard(za);
            return false;
        }
        if (store) zip_set_file_compression(za, index, ZIP_CM_STORE, 0);
        // Unix mode bits sit in the upper 16 bits: a symlink's 0120777 becomes 0xA1FF0000.
        if (e.mode) zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, e.mode << 16);
    }
    return zip_close(za) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace wynet
