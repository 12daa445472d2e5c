#pragma once
#include "engine/render/GpuResource.h"
#include "engine/render/MeshData.h"

#include <functional>
#include <memory>
#include <string>

namespace pb {

/// A mesh shared by renderers (`std::shared_ptr<Mesh>`); the backend uploads it on first use
/// and again after `SetData`.
class Mesh {
  public:
    explicit Mesh(MeshData data = {}, std::string name = {});
    /// A mesh built by `build` when it is first needed (drawn, or its data or bounds read), so
    /// meshes never shown, and every mesh of a headless run, cost no memory.
    Mesh(std::function<MeshData()> build, std::string name);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const MeshData& data() const {
        if (build_) Build();
        return data_;
    }
    void SetData(MeshData data);
    const Bounds& bounds() const {
        if (build_) Build();
        return bounds_;
    }
    /// False while a mesh built on first use has not been needed yet.
    bool built() const { return !build_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    /// The backend's upload (backend use only).
    GpuResource* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuResource> g) const { gpu_ = std::move(g); }

  private:
    void Build() const;

    mutable MeshData data_;
    mutable Bounds bounds_;
    mutable std::function<MeshData()> build_;
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
};

/// Shorthand for a shared mesh made from generated data.
inline std::shared_ptr<Mesh> MakeMesh(MeshData data, std::string name = {}) {
    return std::make_shared<Mesh>(std::move(data), std::move(name));
}

/// A shared mesh built on first use (see the Mesh constructor).
inline std::shared_ptr<Mesh> MakeLazyMesh(std::function<MeshData()> build, std::string name = {}) {
    return std::make_shared<Mesh>(std::move(build), std::move(name));
}

} // namespace pb
