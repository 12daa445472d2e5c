#pragma once
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace pb {

/// Generation-checked table of live engine objects; one per World.
class SlotTable {
public:
    struct Slot {
        void* object = nullptr;
        uint32_t generation = 1;
    };

    /// Registers an object and returns its slot index.
    uint32_t Acquire(void* object) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].object = object;
        return index;
    }

    /// Invalidates every handle to the slot at once; the slot is reused after Release.
    void Invalidate(uint32_t index) {
        slots_[index].object = nullptr;
        ++slots_[index].generation;
    }

    void Release(uint32_t index) { free_.push_back(index); }

    void* Resolve(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }

    uint32_t GenerationOf(uint32_t index) const { return slots_[index].generation; }
    size_t LiveCount() const { return slots_.size() - free_.size(); }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

/// Base of every object a Handle can point at (game objects and components).
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// True from creation until Destroy is requested.
    bool IsAlive() const { return table_ && table_->Resolve(slot_, generation_) == this; }

    SlotTable* slotTable() const { return table_; }
    uint32_t slotIndex() const { return slot_; }
    uint32_t slotGeneration() const { return generation_; }

protected:
    void RegisterIn(SlotTable& table) {
        table_ = &table;
        slot_ = table.Acquire(this);
        generation_ = table.GenerationOf(slot_);
    }
    void InvalidateSlot() {
        if (table_ && IsAlive()) table_->Invalidate(slot_);
    }
    void ReleaseSlot() {
        if (!table_) return;
        if (IsAlive()) table_->Invalidate(slot_);
        table_->Release(slot_);
        table_ = nullptr;
    }

private:
    SlotTable* table_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

/// Weak reference by index + generation; reads as null once the object is destroyed.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) {
        if (object && object->slotTable()) {
            table_ = object->slotTable();
            index_ = object->slotIndex();
            generation_ = object->slotGeneration();
        }
    }
    template <typename U>
    Handle(const Handle<U>& other) : table_(other.table_), index_(other.index_), generation_(other.generation_) {
        static_assert(std::is_base_of_v<T, U>, "Handle conversion needs a derived type");
    }

    /// The object, or null when it is destroyed (or was never set).
    T* Get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(static_cast<Object*>(table_->Resolve(index_, generation_)));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const {
        return table_ == o.table_ && index_ == o.index_ && generation_ == o.generation_;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    /// True when the handle was set at all, destroyed target or not.
    bool IsSet() const { return table_ != nullptr; }
    void Reset() { table_ = nullptr; }

private:
    template <typename U>
    friend class Handle;
    SlotTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

} // namespace pb
