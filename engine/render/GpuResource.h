#pragma once
#include <cstdint>
#include <memory>

namespace pb {

/// A backend's upload of a mesh or texture (buffers, texture names). Owned by the resource;
/// the backend that made it frees the GPU side safely when the resource goes away.
class GpuResource {
  public:
    virtual ~GpuResource() = default;
    /// Serial of the backend that made it; another backend ignores it and uploads its own.
    uint64_t owner = 0;
    uint64_t uploadedVersion = 0;
};

/// Process-wide serial numbers: ids are never reused, so caches keyed by them stay right.
uint64_t NextResourceId();

} // namespace pb
