/*
 * Drives a dev server on the loopback address with blocking sockets. A RawClient owns one
 * descriptor from connect until close, and reads and writes loop over short transfers. httpRequest
 * chains these steps: it sends a request, drains the connection until reading fails, then cuts
 * status and body out of the collected bytes.
 */
#include "RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>

namespace devtest {

// Takes two digits per byte and drops an odd last one: "0a1" gives the single byte 0x0a. A pair
// that does not start with a hex digit makes std::stoi throw.
std::vector<uint8_t> hex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

RawClient::~RawClient() { close(); }

bool RawClient::connect(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    timeval tv{5, 0};
    // Without this timeout a silent peer would block recv, and the test, forever.
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool RawClient::send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; SIGPIPE would
        // otherwise end the test process.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool RawClient::readExactly(size_t n, std::vector<uint8_t>& out) {
    out.assign(n, 0);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::recv(fd_, out.data() + done, n - done, 0);
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

bool RawClient::readEof() {
    uint8_t b;
    // Zero means an orderly close; a received byte gives 1 and a timeout -1, so both return false.
    return ::recv(fd_, &b, 1, 0) == 0;
}

void RawClient::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 lets the destructor call close() again harmlessly.
    fd_ = -1;
}

HttpReply httpRequest(uint16_t port, const std::string& method, const std::string& target,
                      const std::vector<uint8_t>& body) {
    HttpReply reply;
    RawClient c;
    if (!c.connect(port)) return reply;
    std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (method == "POST")
        head += "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    head += "\r\n";
    std::vector<uint8_t> req(head.begin(), head.end());
    req.insert(req.end(), body.begin(), body.end());
    if (!c.send(req)) return reply;
    std::vector<uint8_t> all, one;
    while (c.readExactly(1, one)) all.push_back(one[0]);
    std::string text(all.begin(), all.end());
    size_t end = text.find("\r\n\r\n");
    // "HTTP/1.1 200" is 12 characters, with the status digits at 9 to 11.
    if (end == std::string::npos || text.size() < 12) return reply;
    reply.status = std::atoi(text.substr(9, 3).c_str());
    size_t cl = text.find("Content-Length: ");
    // 16 is the length of "Content-Length: "; without the header, just an empty body counts as
    // complete.
    size_t length = cl == std::string::npos ? 0 : std::strtoul(text.c_str() + cl + 16, nullptr, 10);
    reply.body.assign(all.begin() + end + 4, all.end());
    reply.complete = reply.body.size() == length;
    return reply;
}

}  // namespace devtest
