/*
 * Turns scene descriptions of meshes, textures and materials into shared objects. Each reader
 * makes a text key from the description and returns the object already cached under it if someone
 * still holds that object; otherwise it checks the keys, builds the object and stores it. The
 * caches hold weak pointers, so they never keep an asset alive by themselves. A material
 * description can contain a texture description, which goes through the texture cache in turn. The
 * caches are plain static maps without a lock, so calls must not overlap between threads.
 */
#include "engine/bind/AssetSpecs.h"

#include "engine/data/DataValue.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGen.h"

#include <map>
#include <string>

namespace pb {
namespace {

/// A stable text of a value, used as the cache key of what it describes.
std::string KeyOf(const DataValue& v) {
    // The prefix keeps a string apart from other values with the same text: the string "t" gives
    // "s:t", while true gives "t".
    if (v.IsString()) return "s:" + v.AsString();
    if (v.IsBool()) return v.AsBool() ? "t" : "f";
    // std::to_string writes a fixed six decimals, so 1 and 1.0 both give "1.000000" and share a
    // key.
    if (v.IsNumber()) return std::to_string(v.AsDouble());
    std::string k;
    if (v.IsArray()) {
        k = "[";
        for (size_t i = 0; i < v.Size(); ++i) k += KeyOf(v.At(i)) + ",";
        return k + "]";
    }
    if (v.IsObject()) {
        k = "{";
        // Nested values recurse, so {"shape": "box", "size": 2} becomes
        // "{shape=s:box,size=2.000000,}". A change at any depth that alters this text leads to
        // another cache entry.
        for (const auto& key : v.Keys()) k += key + "=" + KeyOf(v.Get(key)) + ",";
        return k + "}";
    }
    return "null";
}

// The default stands in only for an absent key. A key that is present goes through its conversion,
// so a value of the wrong kind is not quietly replaced by the default. The next four helpers
// follow the same rule.
float F(const DataValue& o, const char* key, float def) { return o.Has(key) ? o.Get(key).AsFloat() : def; }
int I(const DataValue& o, const char* key, int def) { return o.Has(key) ? o.Get(key).AsInt() : def; }
bool B(const DataValue& o, const char* key, bool def) { return o.Has(key) ? o.Get(key).AsBool() : def; }
glm::vec2 V2(const DataValue& o, const char* key, glm::vec2 def) { return o.Has(key) ? o.Get(key).AsVec2() : def; }
glm::vec4 C(const DataValue& o, const char* key, glm::vec4 def) { return o.Has(key) ? o.Get(key).AsColour() : def; }

// Stops at the first key outside the allowed list and reports it on that key's own value, with the
// whole list in the message. This way a misspelt optional key is reported instead of silently
// leaving a default in place.
void CheckKeys(const DataValue& o, std::initializer_list<const char*> allowed) {
    for (const auto& k : o.Keys()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) {
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            o.Get(k).Fail("unknown key '" + k + "' (known: " + list + ")");
        }
    }
}

MeshData BuildMesh(const DataValue& v) {
    const DataValue o = v;
    const std::string shape = v.IsString() ? v.AsString() : v.Get("shape").AsString();
    // Testing IsObject first keeps the lookups off a plain string, so "sphere" falls through to
    // radius 0.5, 32 segments and 16 rings.
    auto has = [&](const char* k) { return v.IsObject() && o.Has(k); };
    auto f = [&](const char* k, float d) { return has(k) ? o.Get(k).AsFloat() : d; };
    auto i = [&](const char* k, int d) { return has(k) ? o.Get(k).AsInt() : d; };
    auto v3 = [&](const char* k, glm::vec3 d) { return has(k) ? o.Get(k).AsVec3() : d; };
    auto v2 = [&](const char* k, glm::vec2 d) { return has(k) ? o.Get(k).AsVec2() : d; };
    if (shape == "sphere") return meshgen::Sphere(f("radius", 0.5f), i("segments", 32), i("rings", 16));
    if (shape == "box") return meshgen::Box(v3("size", glm::vec3(1)));
    if (shape == "roundedBox")
        return meshgen::RoundedBox(v3("size", glm::vec3(1)), f("radius", 0.1f), i("segments", 4));
    if (shape == "cylinder")
        return meshgen::Cylinder(f("radius", 0.5f), f("height", 2.0f), i("segments", 32),
                                 has("caps") ? o.Get("caps").AsBool() : true);
    if (shape == "capsule") return meshgen::Capsule(f("radius", 0.5f), f("height", 2.0f), i("segments", 24), i("rings", 8));
    if (shape == "torus")
        return meshgen::Torus(f("majorRadius", 0.5f), f("minorRadius", 0.15f), i("majorSegments", 48),
                              i("minorSegments", 16));
    if (shape == "cone") return meshgen::Cone(f("radius", 0.5f), f("height", 1.0f), i("segments", 32));
    if (shape == "plane") return meshgen::Plane(v2("size", glm::vec2(10)), i("subdivisions", 1));
    if (shape == "quad") return meshgen::Quad(v2("size", glm::vec2(1)));
    if (shape == "lathe") {
        std::vector<glm::vec2> profile;
        const DataValue p = o.Get("profile");
        // The points are passed on in the order they are listed.
        for (size_t k = 0; k < p.Size(); ++k) profile.push_back(p.At(k).AsVec2());
        return meshgen::Lathe(profile, i("segments", 32), f("crease", 40.0f));
    }
    (v.IsString() ? v : o.Get("shape"))
        .Fail("unknown mesh shape '" + shape +
              "' (known: sphere, box, roundedBox, cylinder, capsule, torus, cone, plane, quad, lathe)");
}

Image BuildImage(const DataValue& o) {
    const std::string kind = o.Get("kind").AsString();
    // The conversion to whole pixels drops fractions: 64.9 becomes 64. Without a size the image is
    // 128 by 128.
    const glm::ivec2 size = glm::ivec2(V2(o, "size", glm::vec2(128)));
    const glm::vec4 a = C(o, "a", glm::vec4(1)), b = C(o, "b", glm::vec4(0, 0, 0, 1));
    if (kind == "verticalGradient") return texgen::VerticalGradient(size.x, size.y, a, b);
    if (kind == "radialGradient") return texgen::RadialGradient(size.x, size.y, a, b);
    if (kind == "stripes") return texgen::Stripes(size.x, size.y, a, b, I(o, "count", 6), F(o, "angle", 0), F(o, "duty", 0.5f));
    if (kind == "dots")
        return texgen::Dots(size.x, size.y, a, b, I(o, "columns", 4), I(o, "rows", 4), F(o, "radius", 0.3f));
    if (kind == "stars") return texgen::Stars(size.x, size.y, a, b, I(o, "count", 5), F(o, "starSize", 24), uint32_t(I(o, "seed", 1)));
    // One "cells" value serves both directions, so a size that is not square gives cells that are
    // not square either.
    if (kind == "checker") return texgen::Checker(size.x, size.y, a, b, I(o, "cells", 4), I(o, "cells", 4));
    if (kind == "softNoise")
        return texgen::SoftNoise(size.x, size.y, a, b, I(o, "cells", 6), I(o, "octaves", 3), uint32_t(I(o, "seed", 1)));
    if (kind == "roundedRect")
        return texgen::RoundedRect(size.x, size.y, F(o, "radius", 16), F(o, "softness", 1), a, F(o, "border", 0), b);
    // Only the width is used here; the height in "size" and the colour b have no effect on a
    // circle.
    if (kind == "circle") return texgen::Circle(size.x, F(o, "softness", 1), a);
    o.Get("kind").Fail("unknown texture kind '" + kind +
                       "' (known: verticalGradient, radialGradient, stripes, dots, stars, checker, softNoise, "
                       "roundedRect, circle)");
}

} // namespace

std::shared_ptr<Mesh> ReadMeshSpec(const DataValue& v) {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    const std::string key = KeyOf(v);
    // Indexing adds an empty entry for a new key, and locking an empty or expired pointer gives
    // null, so both cases go on to build. The key check can wait until after this, because only
    // descriptions that passed it are ever stored with a mesh.
    if (auto m = cache[key].lock()) return m;
    if (v.IsObject()) CheckKeys(v, {"shape", "radius", "segments", "rings", "size", "caps", "height", "majorRadius",
                                    "minorRadius", "majorSegments", "minorSegments", "subdivisions", "profile",
                                    "crease"});
    auto mesh = MakeMesh(BuildMesh(v), key);
    cache[key] = mesh;
    return mesh;
}

std::shared_ptr<Texture> ReadTextureSpec(const DataValue& v) {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    if (!v.IsObject()) v.Expected("a texture description object {\"kind\": …}");
    CheckKeys(v, {"kind", "size", "a", "b", "count", "angle", "duty", "starSize", "columns", "rows", "radius", "seed", "cells",
                  "octaves", "softness", "border", "repeat"});
    // The key covers the whole object, "repeat" included, so the same picture with and without
    // repeat makes two textures.
    const std::string key = KeyOf(v);
    if (auto t = cache[key].lock()) return t;
    TextureDef def;
    def.repeat = B(v, "repeat", false);
    auto tex = std::make_shared<Texture>(BuildImage(v), def, key);
    cache[key] = tex;
    return tex;
}

// A string is a colour and leaves the other settings at the defaults of Material; an object
// overrides just the keys it names. The name is part of the key, so two materials that differ only
// in name are separate objects.
std::shared_ptr<Material> ReadMaterialSpec(const DataValue& v) {
    static std::map<std::string, std::weak_ptr<Material>> cache;
    const std::string key = KeyOf(v);
    if (auto m = cache[key].lock()) return m;
    auto m = std::make_shared<Material>();
    if (v.IsString()) {
        m->color = v.AsColour();
    } else {
        if (!v.IsObject()) v.Expected("a colour or a material object");
        CheckKeys(v, {"name", "color", "texture", "shading", "transparent", "additive", "doubleSided", "specular",
                      "shininess", "rim", "emission", "outlineColor", "outlineWidth"});
        m->name = v.Has("name") ? v.Get("name").AsString() : "";
        m->color = C(v, "color", m->color);
        // The nested description has its own cache entry, so materials that differ in colour can
        // still share one texture.
        if (v.Has("texture")) m->mainTexture = ReadTextureSpec(v.Get("texture"));
        if (v.Has("shading")) {
            const std::string s = v.Get("shading").AsString();
            if (s == "lit") m->shading = Shading::Lit;
            else if (s == "unlit") m->shading = Shading::Unlit;
            else v.Get("shading").Fail("unknown shading '" + s + "' (known: lit, unlit)");
        }
        m->transparent = B(v, "transparent", m->transparent);
        m->additive = B(v, "additive", m->additive);
        m->doubleSided = B(v, "doubleSided", m->doubleSided);
        m->specular = F(v, "specular", m->specular);
        m->shininess = F(v, "shininess", m->shininess);
        m->rim = F(v, "rim", m->rim);
        m->emission = F(v, "emission", m->emission);
        m->outlineColor = C(v, "outlineColor", m->outlineColor);
        m->outlineWidth = F(v, "outlineWidth", m->outlineWidth);
    }
    // Stored only once every setting has been read, so a description that fails halfway never
    // leaves a partly filled material for the next caller.
    cache[key] = m;
    return m;
}

} // namespace pb
