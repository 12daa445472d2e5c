/*
 * Passes jobs from a queue through RunNext to a list of finished clips, all guarded by one mutex.
 * A worker thread drains the queue; without one, jobs run only inside Hurry, on the caller's
 * thread.
 */
#include "engine/audio/ClipRenderer.h"

#include <algorithm>

namespace pb {

ClipRenderer::ClipRenderer(bool background) {
#ifndef __EMSCRIPTEN__
    if (background) worker_ = std::thread([this] { Work(); });
#else
    (void)background;
#endif
}

ClipRenderer::~ClipRenderer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Queued jobs are dropped, but one already running is finished before the join returns.
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

size_t ClipRenderer::Add(Job job) {
    size_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        queue_.emplace_back(ticket, std::move(job));
    }
    wake_.notify_one();
    return ticket;
}

void ClipRenderer::Hurry(size_t ticket) {
    std::unique_lock lock(mutex_);
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& j) { return j.first == ticket; });
    if (it == queue_.end()) return; // running or done already
    if (it != queue_.begin()) {
        auto job = std::move(*it);
        queue_.erase(it);
        queue_.push_front(std::move(job));
    }
    if (!worker_.joinable()) RunNext(lock);
}

bool ClipRenderer::RunNext(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    auto [ticket, job] = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    // Unlocked while rendering, so Add, Hurry and TakeFinished need not wait for a long job.
    lock.unlock();
    AudioClipData clip = job();
    lock.lock();
    --running_;
    finished_.emplace_back(ticket, std::move(clip));
    return true;
}

void ClipRenderer::Work() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // The condition is tested before sleeping, so a job added just earlier is not missed.
        if (!RunNext(lock)) wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    }
}

std::vector<std::pair<size_t, AudioClipData>> ClipRenderer::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<size_t, AudioClipData>> out;
    out.swap(finished_);
    return out;
}

size_t ClipRenderer::pending() const {
    std::lock_guard lock(mutex_);
    // Running jobs are in neither list, so they are counted separately.
    return queue_.size() + running_ + finished_.size();
}

} // namespace pb
