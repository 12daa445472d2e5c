// The desktop client (libcurl on a worker thread); the browser has its own in HttpHeadWeb.cpp.
#ifndef __EMSCRIPTEN__
#include "engine/platform/HttpHead.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <curl/curl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace pb {
namespace {

// Stays on the heap behind one unique_ptr, so the address of `error` given to curl does not move
// when the request passes between vectors.
struct Request {
    std::string url;
    long timeoutMs = 0;
    std::function<void(int)> done;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

// A result waiting for Poll(); `error` is only for the log, the callback sees just the status.
struct Answer {
    std::function<void(int)> done;
    int status = 0;
    std::string url;
    std::string error;
};

// NaN fails the comparison too and becomes 1 ms.
long TimeoutMs(double seconds) {
    // curl reads 0 as "wait forever", which a reachability check must never do.
    if (!(seconds > 0)) return 1;
    // 2.5 s gives 2500; 0.0004 s rounds to 0 and is raised to 1.
    return std::max(1L, long(std::llround(seconds * 1000.0)));
}

} // namespace

// A request goes from Head() into `queued`, is started by the worker and kept in `running`, then
// ends as an Answer that Poll() picks up. The mutex guards `queued`, `answers` and `stopping`, the
// state both threads use.
struct HttpHeadClient::Impl {
    CURLM* multi = nullptr;
    std::thread worker;

    std::mutex mutex;
    std::vector<std::unique_ptr<Request>> queued;
    std::vector<Answer> answers;
    bool stopping = false;

    // Touched by the worker only.
    std::vector<std::unique_ptr<Request>> running;

    // Takes the mutex itself, so a caller must not hold it. The request is freed on return.
    void Deliver(std::unique_ptr<Request> request, int status, std::string error) {
        std::lock_guard lock(mutex);
        answers.push_back({std::move(request->done), status, std::move(request->url), std::move(error)});
    }

    // A request that cannot start still produces an answer with status 0, so its callback runs
    // from Poll() like the others.
    void Start(std::unique_ptr<Request> r) {
        r->easy = curl_easy_init();
        if (!r->easy) return Deliver(std::move(r), 0, "cannot create a curl handle");
        curl_easy_setopt(r->easy, CURLOPT_URL, r->url.c_str());
        curl_easy_setopt(r->easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(r->easy, CURLOPT_TIMEOUT_MS, r->timeoutMs);
        // Signals would reach whichever thread the game happens to run; timeouts use none.
        curl_easy_setopt(r->easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(r->easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(r->easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(r->easy, CURLOPT_USERAGENT, "pinbloom");
        curl_easy_setopt(r->easy, CURLOPT_ERRORBUFFER, r->error);
        curl_easy_setopt(r->easy, CURLOPT_PRIVATE, r.get());
        if (curl_multi_add_handle(multi, r->easy) != CURLM_OK) {
            // The handle goes before the request, whose error buffer it points to.
            curl_easy_cleanup(r->easy);
            return Deliver(std::move(r), 0, "cannot start the request");
        }
        running.push_back(std::move(r));
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out first: removing the handle below invalidates `msg`.
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result;
            long status = 0;
            // An HTTP error such as 404 is still CURLE_OK here and is delivered as 404; only a
            // failed transfer leaves 0.
            if (result == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);

            auto it =
                std::find_if(running.begin(), running.end(), [&](const auto& r) { return r->easy == easy; });
            if (it == running.end()) continue;
            std::unique_ptr<Request> request = std::move(*it);
            running.erase(it);
            std::string error =
                result == CURLE_OK ? "" : (request->error[0] ? request->error : curl_easy_strerror(result));
            Deliver(std::move(request), int(status), std::move(error));
        }
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Request>> incoming;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Taking the whole queue lets the lock go before Start(), which may call Deliver()
                // and lock the same mutex.
                incoming.swap(queued);
            }
            for (auto& r : incoming)
                Start(std::move(r));
            int active = 0;
            curl_multi_perform(multi, &active);
            CollectFinished();
            // Sleeps for up to a second, less when a socket has activity or curl_multi_wakeup is
            // called. A wakeup sent just before this call is not lost: it makes the poll return at
            // once.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // The easy handles must leave the multi handle before the destructor cleans that up.
        for (auto& r : running) {
            curl_multi_remove_handle(multi, r->easy);
            curl_easy_cleanup(r->easy);
        }
        running.clear();
    }
};

HttpHeadClient::HttpHeadClient() : impl_(std::make_unique<Impl>()) {
    // curl's global set-up is not safe to race with other threads; do it once, up front.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        log::Error("HTTP: cannot create a curl multi handle; every request will fail");
        return;
    }
    // Started last, since Run() uses `multi` from its first round.
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

HttpHeadClient::~HttpHeadClient() {
    // Without a multi handle no worker was started, and there is nothing to join.
    if (!impl_->multi) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // The flag is set before the wakeup, so the worker sees it on its next round; the multi handle
    // may go only after the join.
    curl_multi_wakeup(impl_->multi);
    impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
}

void HttpHeadClient::Head(std::string url, double timeoutSeconds, std::function<void(int status)> done) {
    auto request = std::make_unique<Request>();
    request->url = std::move(url);
    request->timeoutMs = TimeoutMs(timeoutSeconds);
    request->done = std::move(done);
    // The failure is queued rather than reported here, so callbacks run only inside Poll().
    if (!impl_->multi) return impl_->Deliver(std::move(request), 0, "no curl multi handle");
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queued.push_back(std::move(request));
    }
    curl_multi_wakeup(impl_->multi);
}

void HttpHeadClient::Poll() {
    std::vector<Answer> ready;
    {
        std::lock_guard lock(impl_->mutex);
        // Swapped out so that callbacks run without the lock and may call Head() again.
        ready.swap(impl_->answers);
    }
    for (auto& a : ready) {
        if (!a.error.empty()) log::Debug("HTTP HEAD {} failed: {}", log::RedactUrl(a.url), a.error);
        if (a.done) a.done(a.status);
    }
}

} // namespace pb
#endif // __EMSCRIPTEN__
