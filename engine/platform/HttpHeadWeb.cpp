// The browser's client: the page's own HTTP stack through emscripten_fetch. Answers come
// back between frames on the main thread and are held until Poll(), as on the desktop.
#ifdef __EMSCRIPTEN__
#include "engine/platform/HttpHead.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten/fetch.h>
#include <vector>

namespace pb {
namespace {

unsigned long TimeoutMs(double seconds) {
    // 0 would mean "wait forever", which a reachability check must never do.
    if (!(seconds > 0)) return 1;
    return std::max(1UL, (unsigned long)std::llround(seconds * 1000.0));
}

} // namespace

struct HttpHeadClient::Impl {
    struct Request {
        Impl* owner = nullptr;
        std::string url;
        std::function<void(int)> done;
        emscripten_fetch_t* fetch = nullptr;
        bool finished = false;
    };
    struct Answer {
        std::function<void(int)> done;
        int status = 0;
        std::string url;
    };
    std::vector<std::unique_ptr<Request>> running;
    std::vector<Answer> answers;

    static void Finish(emscripten_fetch_t* fetch, bool ok) {
        auto* request = static_cast<Request*>(fetch->userData);
        // Closing a fetch that has not finished calls its error handler once more.
        if (!request || request->finished) return;
        request->finished = true;
        Impl* self = request->owner;
        // The browser reports 0 for no answer, a refused cross-origin answer and a timeout alike.
        int status = fetch->status;
        if (!ok && (status < 100 || status > 599)) status = 0;
        auto it = std::find_if(self->running.begin(), self->running.end(),
                               [&](const auto& r) { return r.get() == request; });
        if (it != self->running.end()) {
            if (status == 0) log::Debug("HTTP HEAD {} failed: {}", request->url, fetch->statusText);
            self->answers.push_back({std::move(request->done), status, std::move(request->url)});
            self->running.erase(it); // frees request
        }
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
    }
};

HttpHeadClient::HttpHeadClient() : impl_(std::make_unique<Impl>()) {}

HttpHeadClient::~HttpHeadClient() {
    // Abandoned requests must never call back into a client that is gone.
    for (auto& r : impl_->running) {
        r->finished = true;
        if (r->fetch) {
            r->fetch->userData = nullptr;
            emscripten_fetch_close(r->fetch);
        }
    }
}

void HttpHeadClient::Head(std::string url, double timeoutSeconds, std::function<void(int status)> done) {
    auto request = std::make_unique<Impl::Request>();
    request->owner = impl_.get();
    request->url = std::move(url);
    request->done = std::move(done);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "HEAD");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = TimeoutMs(timeoutSeconds);
    attr.userData = request.get();
    attr.onsuccess = [](emscripten_fetch_t* f) { Impl::Finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Impl::Finish(f, false); };
    Impl::Request* raw = request.get();
    impl_->running.push_back(std::move(request));
    // A fetch refused at once calls its error handler inside this call, which frees `raw`.
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, raw->url.c_str());
    for (auto& r : impl_->running)
        if (r.get() == raw) r->fetch = fetch;
}

void HttpHeadClient::Poll() {
    std::vector<Impl::Answer> ready;
    ready.swap(impl_->answers);
    for (auto& a : ready)
        if (a.done) a.done(a.status);
}

} // namespace pb
#endif // __EMSCRIPTEN__
