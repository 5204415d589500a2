// A tiny blocking loopback client for the dev-server tests: raw TCP bytes and one-shot HTTP requests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace devtest {

std::vector<uint8_t> hex(const std::string& h);

class RawClient {
public:
    ~RawClient();
    bool connect(uint16_t port);
    bool send(const std::vector<uint8_t>& bytes);
    // Reads exactly n bytes (5 s at most); false on timeout or close.
    bool readExactly(size_t n, std::vector<uint8_t>& out);
    // True when the peer closes within 5 s with no further bytes.
    bool readEof();
    void close();

private:
    int fd_ = -1;
};

struct HttpReply {
    int status = 0;
    std::vector<uint8_t> body;
    bool complete = false;  // the body had the announced length
};

// Sends one request with Connection: close and reads the whole answer.
HttpReply httpRequest(uint16_t port, const std::string& method, const std::string& target,
                      const std::vector<uint8_t>& body = {});

}  // namespace devtest
