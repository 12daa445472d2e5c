#pragma once
#include "engine/render/GpuResource.h"
#include "engine/render/MeshData.h"

#include <memory>
#include <string>

namespace pb {

/// A mesh shared by renderers (`std::shared_ptr<Mesh>`); the backend uploads it on first use
/// and again after `SetData`.
class Mesh {
  public:
    explicit Mesh(MeshData data = {}, std::string name = {});
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const MeshData& data() const { return data_; }
    void SetData(MeshData data);
    const Bounds& bounds() const { return bounds_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    /// The backend's upload (backend use only).
    GpuResource* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuResource> g) const { gpu_ = std::move(g); }

  private:
    MeshData data_;
    Bounds bounds_;
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
};

/// Shorthand for a shared mesh made from generated data.
inline std::shared_ptr<Mesh> MakeMesh(MeshData data, std::string name = {}) {
    return std::make_shared<Mesh>(std::move(data), std::move(name));
}

} // namespace pb
