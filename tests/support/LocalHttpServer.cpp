/*
 * Runs a small HTTP/1.1 responder on a loopback port so that a client can meet a prompt answer, a
 * dropped connection, a stalled one or a refused one. The constructor binds, listens and starts
 * one thread, which takes clients one after another and shares their request lines under a mutex.
 * A pipe carries the stop signal from the destructor to that thread's waits.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pb::test {

namespace {

// A loopback socket bound to a free port; -1 when that fails.
int BindLoopback(uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed address asks for port 0, so the system picks a free port and getsockname tells
    // which one.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

std::string LoopbackUrl(uint16_t port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string StatusLine(int status) {
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Status";
    return std::to_string(status) + " " + reason;
}

} // namespace

LocalHttpServer::LocalHttpServer(Mode mode, std::string statusLine, std::string extraHeaders)
    : mode_(mode), statusLine_(std::move(statusLine)), extraHeaders_(std::move(extraHeaders)) {
    listen_ = BindLoopback(&port_);
    ok_ = listen_ >= 0 && ::listen(listen_, 16) == 0 && ::pipe(wake_) == 0;
    // Started in the body, once every member is initialised: Run uses the mutex and the list,
    // which are declared after the thread.
    if (ok_) thread_ = std::thread([this] { Run(); });
}

LocalHttpServer::LocalHttpServer(int status, bool holdAnswers)
    : LocalHttpServer(holdAnswers ? Mode::Silent : Mode::Answer, StatusLine(status)) {}

LocalHttpServer::~LocalHttpServer() {
    if (thread_.joinable()) {
        const char byte = 0;
        (void)!::write(wake_[1], &byte, 1);
        thread_.join();
    }
    // Closed only after the join, because the thread polls these descriptors until it ends.
    for (int fd : {listen_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

std::string LocalHttpServer::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

std::vector<std::string> LocalHttpServer::RequestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
}

// Waits for `fd` to become readable; false when the server is told to stop.
bool LocalHttpServer::WaitReadable(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    // The wake byte is never read, so the pipe stays readable and later waits return false too,
    // which ends both loops in Run.
    return !(fds[1].revents & POLLIN);
}

void LocalHttpServer::Run() {
    std::vector<int> held;
    while (WaitReadable(listen_)) {
        const int client = ::accept(listen_, nullptr, nullptr);
        if (client < 0) continue;
        std::string request;
        char buffer[1024];
        // The blank line that ends the headers may be split across reads, so the whole text is
        // searched each time.
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        {
            std::lock_guard lock(mutex_);
            // Stored before any reply, so a client that has its answer finds its line listed. One
            // that closes without sending leaves an empty entry.
            requestLines_.push_back(request.substr(0, request.find("\r\n")));
        }
        if (mode_ == Mode::Silent) {
            held.push_back(client);
            continue;
        }
        if (mode_ == Mode::Answer) {
            const std::string reply = "HTTP/1.1 " + statusLine_ + "\r\n" + extraHeaders_ +
                                      "Content-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
    for (int fd : held)
        ::close(fd);
}

RefusingPort::RefusingPort() {
    // Bound but never listening: the port stays ours and every connection to it is refused.
    fd_ = BindLoopback(&port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

std::string RefusingPort::Url() const { return LoopbackUrl(port_, "/"); }

} // namespace pb::test
