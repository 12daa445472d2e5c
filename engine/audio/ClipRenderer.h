#pragma once
#include "engine/audio/AudioClip.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pb {

/// Renders clips away from the frame: jobs run on one worker thread in the order given, a
/// clip someone is waiting for first. Without threads (the web build) a job runs when it is
/// first asked for. Results are taken on the main thread.
class ClipRenderer {
  public:
    using Job = std::function<AudioClipData()>;

    explicit ClipRenderer(bool background = true);
    ~ClipRenderer();
    ClipRenderer(const ClipRenderer&) = delete;
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    /// Queues a job; the ticket names its result.
    size_t Add(Job job);
    /// Moves the job to the front of the queue; without a worker it renders now.
    void Hurry(size_t ticket);
    /// Results finished since the last call, as (ticket, clip).
    std::vector<std::pair<size_t, AudioClipData>> TakeFinished();
    /// Jobs not yet taken as results.
    size_t pending() const;

  private:
    void Work();
    /// Runs one queued job (the first in the queue); false when the queue is empty.
    bool RunNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<size_t, Job>> queue_;
    std::vector<std::pair<size_t, AudioClipData>> finished_;
    size_t nextTicket_ = 1;
    size_t running_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace pb
