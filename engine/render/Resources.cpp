/*
 * Implements the meshes, textures and materials that the renderer shares. Meshes and textures take
 * a unique id at construction and may hold a builder function instead of data, which runs once and
 * is then dropped. Replacing their content raises a version number while the id stays the same.
 * Materials are compared by SameState and grouped by StateHash, which uses the texture's id.
 */
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <atomic>
#include <functional>

namespace pb {

uint64_t NextResourceId() {
    // Ids start at 1, which leaves 0 free to mean no texture in StateHash. The atomic counter
    // keeps them unique across threads.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Mesh::Mesh(MeshData data, std::string name)
    : data_(std::move(data)), name_(std::move(name)), id_(NextResourceId()) {
    bounds_ = data_.ComputeBounds();
}

Mesh::Mesh(std::function<MeshData()> build, std::string name)
    : build_(std::move(build)), name_(std::move(name)), id_(NextResourceId()) {}

void Mesh::Build() const {
    auto build = std::move(build_);
    build_ = nullptr;
    data_ = build();
    bounds_ = data_.ComputeBounds();
}

void Mesh::SetData(MeshData data) {
    build_ = nullptr;
    data_ = std::move(data);
    bounds_ = data_.ComputeBounds();
    ++version_;
}

Texture::Texture(Image image, TextureDef def, std::string name)
    : image_(std::move(image)), def_(def), name_(std::move(name)), id_(NextResourceId()) {}

Texture::Texture(int width, int height, std::function<Image()> paint, TextureDef def, std::string name)
    : paint_(std::move(paint)), width_(width), height_(height), def_(def), name_(std::move(name)),
      id_(NextResourceId()) {}

void Texture::Paint() const {
    // The member is cleared explicitly because a moved-from std::function is left in an
    // unspecified state, and image() and width() test it to see whether painting is still due.
    auto paint = std::move(paint_);
    paint_ = nullptr;
    image_ = paint();
    // A mismatch is only logged; from here on width() and height() report the painted size.
    if (image_.width != width_ || image_.height != height_)
        log::Warning("Texture {}: painted {}x{}, announced {}x{}", name_, image_.width, image_.height, width_, height_);
}

void Texture::SetImage(Image image) {
    // A builder left in place would overwrite the new image at the next read.
    paint_ = nullptr;
    image_ = std::move(image);
    ++version_;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (property != "_MainTex") {
        log::Warning("Material {}: no texture property {}", name, property);
        return;
    }
    mainTexture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    return property == "_MainTex" ? mainTexture : nullptr;
}

bool Material::SameState(const Material& o) const {
    // The base colour is not compared, since it travels with each instance; materials that differ
    // only in colour can share a call.
    return mainTexture == o.mainTexture && shading == o.shading && transparent == o.transparent &&
           additive == o.additive && doubleSided == o.doubleSided && specular == o.specular &&
           shininess == o.shininess && rim == o.rim && emission == o.emission &&
           outlineColor == o.outlineColor && outlineWidth == o.outlineWidth;
}

size_t Material::StateHash() const {
    size_t h = std::hash<uint64_t>()(mainTexture ? mainTexture->id() : 0);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(size_t(shading));
    // The flags take one bit each: transparent and double-sided without additive gives 1 | 4 = 5.
    mix(size_t(transparent) | size_t(additive) << 1 | size_t(doubleSided) << 2);
    for (float f : {specular, shininess, rim, emission, outlineWidth})
        mix(std::hash<float>()(f));
    return h;
}

std::shared_ptr<Material> Material::Lit(const glm::vec4& color, std::shared_ptr<Texture> texture) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->mainTexture = std::move(texture);
    return m;
}

std::shared_ptr<Material> Material::Unlit(const glm::vec4& color, std::shared_ptr<Texture> texture) {
    auto m = Lit(color, std::move(texture));
    m->shading = Shading::Unlit;
    return m;
}

} // namespace pb
