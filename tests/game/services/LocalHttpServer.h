#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game::test {

/// An HTTP server on 127.0.0.1 (a port the system picks) on its own thread. It answers every
/// request with one status line, or, when `holdAnswers`, keeps each connection open without
/// a word until it is destroyed (an answer that comes too late).
class LocalHttpServer {
  public:
    explicit LocalHttpServer(int status, bool holdAnswers = false);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return ok_; }
    std::string Url() const;
    /// First lines of the requests received so far.
    std::vector<std::string> RequestLines() const;

  private:
    bool WaitReadable(int fd) const;
    void Run();

    int status_;
    bool hold_;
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

} // namespace game::test
