#pragma once
#include "engine/render/GpuResource.h"
#include "engine/render/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pb {

struct TextureDef {
    bool linear = true;  ///< bilinear filtering (false: nearest, for pixel art)
    bool mipmaps = true; ///< trilinear minification, for textures seen small or at an angle
    bool repeat = false; ///< wrap instead of clamping at the edges
};

/// A picture on the GPU, shared by materials and sprites (`std::shared_ptr<Texture>`).
class Texture {
  public:
    explicit Texture(Image image, TextureDef def = {}, std::string name = {});
    /// A picture of `width`×`height` painted by `paint` when it is first needed (read or
    /// uploaded), so pictures never shown cost nothing. `paint` must give that size.
    Texture(int width, int height, std::function<Image()> paint, TextureDef def = {}, std::string name = {});
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const Image& image() const {
        if (paint_) Paint();
        return image_;
    }
    /// Edit in place; the next frame uploads the change.
    Image& EditImage() {
        if (paint_) Paint();
        ++version_;
        return image_;
    }
    void SetImage(Image image);
    int width() const { return paint_ ? width_ : image_.width; }
    int height() const { return paint_ ? height_ : image_.height; }
    /// False while a picture painted on first use has not been needed yet.
    bool painted() const { return !paint_; }
    const TextureDef& def() const { return def_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    /// The backend's upload (backend use only).
    GpuResource* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuResource> g) const { gpu_ = std::move(g); }

  private:
    void Paint() const;

    mutable Image image_;
    mutable std::function<Image()> paint_;
    int width_ = 0, height_ = 0;
    TextureDef def_;
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
};

inline std::shared_ptr<Texture> MakeTexture(Image image, TextureDef def = {}, std::string name = {}) {
    return std::make_shared<Texture>(std::move(image), def, std::move(name));
}

/// A texture painted on first use (see the Texture constructor).
inline std::shared_ptr<Texture> MakeLazyTexture(int width, int height, std::function<Image()> paint,
                                                TextureDef def = {}, std::string name = {}) {
    return std::make_shared<Texture>(width, height, std::move(paint), def, std::move(name));
}

} // namespace pb
