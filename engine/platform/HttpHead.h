#pragma once
#include <functional>
#include <memory>
#include <string>

namespace pb {

/// HTTP HEAD requests off the main thread (reachability checks); answers arrive in Poll().
class HttpHeadClient {
public:
    HttpHeadClient();
    /// Abandons requests still running; their callbacks never run.
    ~HttpHeadClient();
    HttpHeadClient(const HttpHeadClient&) = delete;
    HttpHeadClient& operator=(const HttpHeadClient&) = delete;

    /// Starts a HEAD request (redirects not followed); `done` gets the HTTP status, or 0 when
    /// the server cannot be reached, answers nothing or `timeoutSeconds` runs out.
    void Head(std::string url, double timeoutSeconds, std::function<void(int status)> done);

    /// Runs the callbacks of finished requests on the calling thread; call once per frame.
    void Poll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pb
