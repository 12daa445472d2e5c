/*
 * Exercises HttpHeadClient against small servers on the loopback interface, so no outside network
 * is needed. A test starts a TestServer, sends Head with a timeout and a callback, then calls Poll
 * in a loop until the callback has stored a status. Failures such as a refused connection, a
 * hang-up or a timeout arrive as status 0. The server runs on its own thread and shares its
 * recorded request lines with the test under a mutex; a pipe tells that thread to stop.
 */
#include "engine/platform/HttpHead.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace pb;
using namespace std::chrono_literals;

namespace {

// Binds 127.0.0.1 on a port the system picks; returns the socket or -1.
int BindLoopback(uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed address asks for port 0, so the system assigns a free one and getsockname reads
    // it back. The conditions run in order, so bind is not tried on a failed socket.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// A one-purpose HTTP server on its own thread: answers with a fixed status line, hangs up
// without answering, or holds the connection open and never answers.
class TestServer {
public:
    enum class Mode { Answer, HangUp, Silent };

    // Extra headers are pasted in as they are, so each must end with its own \r\n.
    explicit TestServer(Mode mode, std::string statusLine = "200 OK", std::string extraHeaders = "")
        : mode_(mode), statusLine_(std::move(statusLine)), extraHeaders_(std::move(extraHeaders)) {
        listen_ = BindLoopback(&port_);
        ok_ = listen_ >= 0 && ::listen(listen_, 8) == 0 && ::pipe(wake_) == 0;
        // The thread starts in the body, not the initializer list, because Run uses mutex_ and
        // requestLines_, which are declared after thread_ and so are constructed later.
        if (ok_) thread_ = std::thread([this] { Run(); });
    }

    ~TestServer() {
        if (thread_.joinable()) {
            // The byte is never read back, so the pipe stays readable and every later wait also
            // sees the stop. The join comes before the closes so that the thread cannot poll a
            // closed, perhaps reused, descriptor.
            const char byte = 0;
            (void)!::write(wake_[1], &byte, 1);
            thread_.join();
        }
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
    }

    // The constructor does not throw on a failed setup, so tests must check this before using the
    // URL.
    bool ok() const { return ok_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Returns a copy made under the lock, since the server thread may append at any moment.
    std::vector<std::string> RequestLines() const {
        std::lock_guard lock(mutex_);
        return requestLines_;
    }

private:
    // Waits for `fd` to become readable; false when the server is told to stop.
    bool WaitReadable(int fd) const {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // Waits without a time limit and retries when poll fails, for example when a signal
        // interrupts it.
        while (::poll(fds, 2, -1) < 0) {
        }
        // Stop wins even if `fd` is readable as well.
        return !(fds[1].revents & POLLIN);
    }

    void Run() {
        // Silent connections stay open here until shutdown; closing one early would look like a
        // hang-up to the client instead of a timeout.
        std::vector<int> held;
        while (WaitReadable(listen_)) {
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            // A request can arrive in pieces, so reading goes on to the blank line that ends the
            // headers. HEAD carries no body to wait for.
            while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            {
                // Recorded before the reply goes out, so a test that has received a status can
                // compare the request lines at once.
                std::lock_guard lock(mutex_);
                requestLines_.push_back(request.substr(0, request.find("\r\n")));
            }
            if (mode_ == Mode::Silent) {
                held.push_back(client);
                continue;
            }
            if (mode_ == Mode::Answer) {
                // MSG_NOSIGNAL turns a write to a vanished client into an error return; otherwise
                // SIGPIPE could end the whole test process.
                const std::string reply = "HTTP/1.1 " + statusLine_ + "\r\n" + extraHeaders_ +
                                          "Content-Length: 0\r\nConnection: close\r\n\r\n";
                (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
        for (int fd : held)
            ::close(fd);
    }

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

// Polls like the frame loop until `done` holds; the deadline only stops a broken build
// from hanging the run.
template <typename Pred> bool PollUntil(HttpHeadClient& client, Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Callbacks run inside this call, on the test's own thread, so they can write plain local
        // variables without a lock.
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Must differ from 0, which the client reports as a real result for failed requests.
constexpr int kNoAnswer = -1;

} // namespace

TEST(HttpHead, ReportsTheServersStatus) {
    struct Case {
        const char* name;
        TestServer::Mode mode;
        const char* statusLine;
        const char* headers;
        int expected;
    };
    // The 302 row expects the redirect status itself, and the single recorded request line shows
    // that /elsewhere was not fetched.
    const Case cases[] = {
        {"ok", TestServer::Mode::Answer, "200 OK", "", 200},
        {"not found", TestServer::Mode::Answer, "404 Not Found", "", 404},
        {"redirect not followed", TestServer::Mode::Answer, "302 Found", "Location: /elsewhere\r\n", 302},
        {"hang up", TestServer::Mode::HangUp, "", "", 0},
    };
    for (const Case& c : cases) {
        TestServer server(c.mode, c.statusLine, c.headers);
        ASSERT_TRUE(server.ok()) << c.name;
        HttpHeadClient client;
        int status = kNoAnswer;
        client.Head(server.Url("/ping"), 10.0, [&](int s) { status = s; });
        ASSERT_TRUE(PollUntil(client, [&] { return status != kNoAnswer; })) << c.name;
        EXPECT_EQ(status, c.expected) << c.name;
        EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"HEAD /ping HTTP/1.1"}) << c.name;
    }
}

TEST(HttpHead, RefusedConnectionReportsZero) {
    uint16_t port = 0;
    // Bound but not listening: the port stays ours and every connection is refused.
    const int fd = BindLoopback(&port);
    ASSERT_GE(fd, 0);
    HttpHeadClient client;
    int status = kNoAnswer;
    client.Head("http://127.0.0.1:" + std::to_string(port) + "/", 10.0, [&](int s) { status = s; });
    EXPECT_TRUE(PollUntil(client, [&] { return status != kNoAnswer; }));
    EXPECT_EQ(status, 0);
    ::close(fd);
}

TEST(HttpHead, SilentServerTimesOutWithZero) {
    TestServer server(TestServer::Mode::Silent);
    ASSERT_TRUE(server.ok());
    HttpHeadClient client;
    int status = kNoAnswer;
    // The 0.3 second timeout has to fire well before PollUntil gives up after 30 seconds.
    client.Head(server.Url(), 0.3, [&](int s) { status = s; });
    EXPECT_TRUE(PollUntil(client, [&] { return status != kNoAnswer; }));
    EXPECT_EQ(status, 0);
}

TEST(HttpHead, AnswersArriveOnThePollingThreadWithoutWaitingForSlowOnes) {
    TestServer slow(TestServer::Mode::Silent);
    TestServer fast(TestServer::Mode::Answer);
    ASSERT_TRUE(slow.ok() && fast.ok());
    HttpHeadClient client;
    int slowStatus = kNoAnswer, fastStatus = kNoAnswer;
    std::thread::id calledOn;
    // The slow request goes first and its 60 second timeout is longer than PollUntil's 30, so a
    // client that handled requests one by one would fail here. It is still pending at the end,
    // when the client must drop its callback uncalled because the captured locals are already
    // gone.
    client.Head(slow.Url(), 60.0, [&](int s) { slowStatus = s; });
    client.Head(fast.Url(), 60.0, [&](int s) {
        fastStatus = s;
        calledOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(PollUntil(client, [&] { return fastStatus != kNoAnswer; }));
    EXPECT_EQ(fastStatus, 200);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(slowStatus, kNoAnswer);
}

TEST(HttpHead, DestroyingTheClientDropsPendingAndUnpolledAnswers) {
    TestServer slow(TestServer::Mode::Silent);
    TestServer fast(TestServer::Mode::Answer);
    ASSERT_TRUE(slow.ok() && fast.ok());
    // Callbacks hold the counter by value, so use_count falls back to 1 once both are destroyed.
    // The count is atomic in case a call came from another thread.
    auto called = std::make_shared<std::atomic<int>>(0);
    {
        HttpHeadClient client;
        client.Head(slow.Url(), 60.0, [called](int) { ++*called; });
        client.Head(fast.Url(), 60.0, [called](int) { ++*called; });
        // Both reached their servers: one is pending, the other answered but is never polled.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // Waits by sleeping, since a Poll here would deliver the fast answer and spoil the case.
        while ((slow.RequestLines().empty() || fast.RequestLines().empty()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_FALSE(slow.RequestLines().empty());
        ASSERT_FALSE(fast.RequestLines().empty());
    }
    EXPECT_EQ(*called, 0);
    EXPECT_EQ(called.use_count(), 1) << "the client kept a callback alive";
}

TEST(HttpHead, CallbackMayStartAnotherRequest) {
    TestServer server(TestServer::Mode::Answer);
    ASSERT_TRUE(server.ok());
    HttpHeadClient client;
    std::vector<int> statuses;
    client.Head(server.Url("/one"), 10.0, [&](int s) {
        statuses.push_back(s);
        // This call is made from within Poll, so the client has to accept a new request while it
        // is still delivering an answer.
        client.Head(server.Url("/two"), 10.0, [&](int t) { statuses.push_back(t); });
    });
    ASSERT_TRUE(PollUntil(client, [&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
    EXPECT_EQ(server.RequestLines(), (std::vector<std::string>{"HEAD /one HTTP/1.1", "HEAD /two HTTP/1.1"}));
}
