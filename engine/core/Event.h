#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace pb {

using ListenerId = uint64_t;

/// Listener list notified in subscription order. Unsubscribing during a notify leaves a hole
/// that is compacted afterwards; listeners added during a notify run from the next one.
template <typename... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    /// Adds a listener; `owner` (optional) lets UnsubscribeOwner remove all of one owner's listeners.
    ListenerId Subscribe(Fn fn, const void* owner = nullptr) {
        ListenerId id = ++nextId_;
        entries_.push_back({id, owner, std::move(fn)});
        return id;
    }

    void Unsubscribe(ListenerId id) {
        for (auto& e : entries_)
            if (e.id == id) Remove(e);
        Compact();
    }

    void UnsubscribeOwner(const void* owner) {
        if (!owner) return;
        for (auto& e : entries_)
            if (e.owner == owner) Remove(e);
        Compact();
    }

    bool IsSubscribed(const void* owner) const {
        for (auto& e : entries_)
            if (e.id && e.owner == owner) return true;
        return false;
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.id != 0;
        return n;
    }
    bool HasListeners() const { return Count() > 0; }

    void Clear() {
        for (auto& e : entries_) Remove(e);
        Compact();
    }

    void Notify(Args... args) {
        ++depth_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].id == 0) continue;
            Fn fn = entries_[i].fn; // the listener may unsubscribe itself while running
            fn(args...);
        }
        --depth_;
        Compact();
    }

private:
    struct Entry {
        ListenerId id;
        const void* owner;
        Fn fn;
    };
    void Remove(Entry& e) {
        e.id = 0;
        e.owner = nullptr;
        if (depth_ == 0) e.fn = nullptr;
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    }

    std::vector<Entry> entries_;
    ListenerId nextId_ = 0;
    int depth_ = 0;
};

} // namespace pb
