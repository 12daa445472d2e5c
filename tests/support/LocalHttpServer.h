#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pb::test {

/// An HTTP server on 127.0.0.1 (a port the system picks) on its own thread, for the tests of
/// the HEAD client and of the game's internet check. It answers every request with one status
/// line, hangs up without a word, or keeps each connection open without a word until it is
/// destroyed (an answer that comes too late).
class LocalHttpServer {
public:
    enum class Mode { Answer, HangUp, Silent };

    explicit LocalHttpServer(Mode mode, std::string statusLine = "200 OK", std::string extraHeaders = "");
    /// Answers with `status` (and its reason), or holds every connection when `holdAnswers`.
    explicit LocalHttpServer(int status, bool holdAnswers = false);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return ok_; }
    std::string Url(const std::string& path = "/") const;
    /// First lines of the requests received so far.
    std::vector<std::string> RequestLines() const;

private:
    bool WaitReadable(int fd) const;
    void Run();

    Mode mode_;
    std::string statusLine_;
    std::string extraHeaders_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    bool ok_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requestLines_;
};

/// An address on 127.0.0.1 where every connection is refused, kept so while it lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    bool ok() const { return fd_ >= 0; }
    std::string Url() const;

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace pb::test
