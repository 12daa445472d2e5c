#pragma once
#include <memory>

namespace pb {

class DataValue;
class Mesh;
struct Material;
class Texture;

/// Meshes, materials and textures described in scene data. Equal descriptions give the same
/// shared object, so renderers that look alike draw together.
std::shared_ptr<Mesh> ReadMeshSpec(const DataValue& v);
std::shared_ptr<Material> ReadMaterialSpec(const DataValue& v);
std::shared_ptr<Texture> ReadTextureSpec(const DataValue& v);

} // namespace pb
