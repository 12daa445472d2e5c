/*
 * Fills a world with a fixed demo scene and draws a matching screen-space overlay. The scene
 * builder places named objects and attaches meshes, text or particles to them, sharing meshes and
 * materials between repeated objects so that these can be batched. It adds to the world it is
 * given, so a second call would add a second set. The overlay function is separate and meant to be
 * called for each frame's draw list; it keeps its icon textures between calls.
 */
#include "ShowcaseScene.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextureGen.h"
#include "engine/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>

namespace pb {

namespace {

// Angles are in degrees. The object comes back without a renderer, so the caller attaches what it
// should show.
GameObject* Place(World& world, const char* name, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f),
                  glm::vec3 scale = glm::vec3(1.0f)) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetLocalPosition(position);
    g->transform().SetLocalEulerAngles(euler);
    g->transform().SetLocalScale(scale);
    return g;
}

// Merges seven copies of one petal and a centre into a single mesh, so the whole flower is one
// object with one material. The colours are stored in the mesh, which is why its material is plain
// white.
std::shared_ptr<Mesh> FlowerMesh() {
    MeshData flower;
    meshgen::PetalDef petal;
    petal.length = 1.0f;
    petal.width = 0.62f;
    petal.bend = 0.25f;
    petal.baseColor = Hex(0xffd6e8);
    petal.tipColor = Hex(0xff6fa8);
    const MeshData p = meshgen::Petal(petal);
    for (int i = 0; i < 7; ++i) {
        const glm::mat4 m =
            glm::rotate(glm::mat4(1.0f), glm::radians(360.0f / 7.0f * float(i)), glm::vec3(0, 0, 1));
        flower.Append(p, m);
    }
    flower.Append(meshgen::Sphere(0.28f, 20, 10),
                  glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -0.08f}), {1, 1, 0.6f}), Hex(0xffc93c));
    return MakeMesh(std::move(flower), "Flower");
}

std::shared_ptr<Mesh> PotMesh() {
    // Points of radius and height, running from the centre of the base up the outer wall, over the
    // rim and down the inside to a floor at 0.25. Both ends have radius 0, which closes the
    // surface at the axis.
    const std::vector<glm::vec2> profile = {{0.0f, 0.0f},   {0.55f, 0.0f}, {0.62f, 0.05f}, {0.8f, 1.0f},
                                            {0.92f, 1.02f}, {0.94f, 1.2f}, {0.82f, 1.22f}, {0.7f, 1.1f},
                                            {0.5f, 0.25f},  {0.0f, 0.25f}};
    return MakeMesh(meshgen::Lathe(profile, 40), "Pot");
}

} // namespace

void BuildShowcaseScene(World& world) {
    GameObject* cam = Place(world, "Main Camera", {0, 0.6f, -15}, {4, 0, 0});
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->clearFlags = CameraClear::Gradient;
    camera->backgroundColor = Hex(0xffe6cf);
    camera->backgroundTop = Hex(0x8fd3ff);

    auto table = Material::Lit(
        Hex(0xf6efe4), MakeTexture(texgen::SoftNoise(128, 128, Hex(0xf2e6d4), Hex(0xfffaf2), 4, 3, 7)));
    AddMesh(*Place(world, "Table", {0, -5.6f, 1}),
            MakeMesh(meshgen::RoundedBox({9.5f, 1.0f, 3.0f}, 0.35f, 5)), table);

    // Balls: six colours told apart by pattern as well as hue.
    auto sphere = MakeMesh(meshgen::Sphere(0.5f, 28, 14), "Ball");
    const uint32_t hues[6] = {0xff7aa8, 0xffd25e, 0x6fdcb4, 0x6fb8ff, 0xb99cff, 0xff9f5a};
    std::vector<std::shared_ptr<Material>> balls;
    for (int i = 0; i < 6; ++i) {
        const glm::vec4 base = Hex(hues[i]), light = glm::mix(base, glm::vec4(1.0f), 0.55f);
        // Stripes for i = 0 and 3, dots for 1 and 4, stars for 2 and 5. The two star patterns get
        // different seeds, 2 and 5.
        Image pattern = i % 3 == 0   ? texgen::Stripes(128, 64, light, base, 3)
                        : i % 3 == 1 ? texgen::Dots(128, 64, base, light, 8, 4, 0.28f)
                                     : texgen::Stars(128, 64, base, light, 10, 18, uint32_t(i));
        // White leaves the texture's colours as they are, since the hue is already painted into
        // the pattern.
        auto m = Material::Lit(glm::vec4(1.0f), MakeTexture(std::move(pattern), {true, true, true}));
        m->specular = 0.45f;
        balls.push_back(m);
    }
    for (int i = 0; i < 60; ++i) {
        const int col = i % 10, row = i / 10;
        // Ten columns by six rows, with odd rows shifted by half the 0.7 spacing. Ball 37 is in
        // column 7, row 3: x = -3.15 + 4.9 + 0.35 = 2.1, y = 0.4 + 1.86 = 2.26 and z = 0.1.
        const glm::vec3 pos(-3.15f + 0.7f * float(col) + (row % 2) * 0.35f, 0.4f + 0.62f * float(row),
                            0.1f * float(i % 3));
        GameObject* b = Place(world, "Ball", pos, {float(i * 37), float(i * 53), 0}, glm::vec3(0.62f));
        // 7 leaves remainder 1 when divided by 6, so the index moves on by one along a row and
        // neighbours differ. Ball 37 gets (259 + 3) % 6 = 4.
        AddMesh(*b, sphere, balls[size_t((i * 7 + row) % 6)]);
    }

    // Pins holding the balls, with rings to pull them by.
    auto metal = Material::Lit(Hex(0xe9c46a));
    metal->specular = 0.9f;
    metal->shininess = 60;
    auto pinMesh = MakeMesh(meshgen::Cylinder(0.12f, 5.6f, 24));
    auto ringMesh = MakeMesh(meshgen::Torus(0.42f, 0.1f, 40, 14));
    for (int i = 0; i < 2; ++i) {
        const float y = -0.3f - 1.1f * float(i);
        // i * 2 - 1 turns 0 and 1 into -1 and +1, so the pins tilt opposite ways, at 82 and 98
        // degrees. The same sign moves each ring 0.4 down or up, to y = -0.7 and -1.0.
        AddMesh(*Place(world, "Pin", {0.2f * float(i), y, 0}, {0, 0, 90 + 8.0f * float(i * 2 - 1)}), pinMesh,
                metal);
        AddMesh(*Place(world, "Ring", {3.2f + 0.2f * float(i), y + 0.4f * float(i * 2 - 1), 0}, {90, 0, 0}),
                ringMesh, metal);
    }

    auto terracotta = Material::Lit(Hex(0xe07a5f));
    terracotta->rim = 0.25f;
    AddMesh(*Place(world, "Pot", {0, -5.1f, 0}, {-8, 0, 0}, glm::vec3(1.5f)), PotMesh(), terracotta);

    auto leafGreen = Material::Lit(glm::vec4(1.0f));
    // Draws back faces too, so a leaf stays visible whichever side its tilt shows. The white
    // material lets the leaf's own base and tip colours through.
    leafGreen->doubleSided = true;
    auto stem = Material::Lit(Hex(0x57b05a));
    AddMesh(*Place(world, "Stem", {0, -2.9f, 0.1f}), MakeMesh(meshgen::Cylinder(0.07f, 2.4f, 12)), stem);
    meshgen::LeafDef leaf;
    leaf.baseColor = Hex(0x3f9b4f);
    leaf.tipColor = Hex(0x8fd66a);
    auto leafMesh = MakeMesh(meshgen::Leaf(leaf));
    AddMesh(*Place(world, "Leaf", {0.05f, -3.3f, 0.1f}, {0, 0, -55}), leafMesh, leafGreen);
    AddMesh(*Place(world, "Leaf", {-0.05f, -2.9f, 0.1f}, {0, 0, 60}, glm::vec3(0.8f)), leafMesh, leafGreen);
    auto petals = Material::Lit(glm::vec4(1.0f));
    petals->doubleSided = true;
    petals->specular = 0.1f;
    AddMesh(*Place(world, "Flower", {0, -1.7f, 0}, {-10, 0, 0}, glm::vec3(0.95f)), FlowerMesh(), petals);

    // Side decorations: one of each remaining generator.
    AddMesh(*Place(world, "Capsule", {-3.6f, -4.3f, 0.5f}, {0, 0, 15}),
            MakeMesh(meshgen::Capsule(0.35f, 1.6f)), Material::Lit(Hex(0x9b8cff)));
    AddMesh(*Place(world, "Cone", {3.5f, -4.5f, 0.5f}), MakeMesh(meshgen::Cone(0.5f, 1.2f)),
            Material::Lit(Hex(0x4cc9f0)));
    AddMesh(*Place(world, "Box", {2.3f, -4.7f, 0.3f}, {0, 30, 0}), MakeMesh(meshgen::Box(glm::vec3(0.8f))),
            Material::Lit(Hex(0xf9c74f)));
    auto glass = Material::Lit(Hex(0xbfe9ff, 0.45f));
    // Alpha in the colour isn't enough: this flag puts the box among the blended objects, drawn
    // after the opaque ones behind it.
    glass->transparent = true;
    glass->specular = 0.8f;
    AddMesh(*Place(world, "Glass", {-2.3f, -4.55f, 0.2f}, {0, -20, 0}),
            MakeMesh(meshgen::RoundedBox({1.0f, 1.1f, 1.0f}, 0.25f)), glass);

    auto* title = Place(world, "Title", {0, 4.35f, 0}, {-4, 0, 0})->AddComponent<TextMesh>();
    title->text = "Pinbloom";
    title->size = 1.05f;
    title->bold = true;
    title->color = Hex(0xffffff);
    title->outlineWidth = 0.09f;
    title->outlineColor = Hex(0xe0567f);

    // Placed at the flower's position but 0.5 nearer the camera. The last colour has alpha 0, so
    // each sparkle fades out before it ends.
    auto* sparkles = Place(world, "Sparkles", {0, -1.7f, -0.5f})->AddComponent<ParticleSystem>();
    sparkles->def.burstCount = 40;
    sparkles->def.coneAngle = 180;
    sparkles->def.speedMin = 1.5f;
    sparkles->def.speedMax = 3.0f;
    sparkles->def.gravity = {0, -1.5f, 0};
    sparkles->def.lifetimeMin = 1.5f;
    sparkles->def.lifetimeMax = 2.0f;
    sparkles->def.startSize = 0.35f;
    sparkles->def.endSize = 0.1f;
    sparkles->def.colorOverLife = {Hex(0xfff3b0), Hex(0xffd0e6), Hex(0xffffff, 0)};
}

void DrawShowcaseOverlay(DrawList2D& list, glm::vec2 size) {
    // All lengths below are multiplied by this. At a width of 1080 it is 2, so the 508-wide bar
    // covers 1016 pixels. Positions count y up from the bottom, which is why the top bar starts
    // from size.y.
    const float u = size.x / 540.0f; // designed for a 540-point-wide portrait screen
    auto font = Font::Default(true);
    // Static, so the texture is made on the first call and reused in later frames.
    static const auto coin =
        MakeTexture(texgen::IconImage(texgen::Icon::Coin, 96, {Hex(0xffc93c), Hex(0xd68a00, 0.8f)}));
    static std::map<int, std::shared_ptr<Texture>> icons;
    const texgen::Icon row[] = {texgen::Icon::Star, texgen::Icon::Key, texgen::Icon::Lock, texgen::Icon::Cart,
                                texgen::Icon::Hand};
    for (int i = 0; i < 5; ++i)
        if (!icons[i])
            icons[i] = MakeTexture(
                texgen::IconImage(row[i], 96, {Hex(0xffffff), Hex(0x5b4b8a, 0.5f), Hex(0x5b4b8a), 0.04f}));

    // The list is painted in order, so the shadow must come before the bar. Both end at the same
    // top edge, and the shadow reaches 6 units lower.
    list.RoundedRect({16 * u, size.y - 86 * u, 508 * u, 70 * u}, 26 * u, Hex(0x000000, 0.18f), {14 * u});
    list.RoundedRect({16 * u, size.y - 80 * u, 508 * u, 64 * u}, 24 * u, Hex(0xfff7ee),
                     {1, 3 * u, Hex(0xf4b8c8)});
    list.Sprite({28 * u, size.y - 74 * u, 52 * u, 52 * u}, coin);
    // Without a font the labels are left out and the shapes are still drawn.
    if (font) {
        list.Text(*font, "1,250", {90 * u, size.y - 80 * u, 200 * u, 64 * u},
                  {30 * u, HAlign::Left, VAlign::Middle}, {Hex(0x5b4b8a)});
        list.Text(*font, "Level 12", {300 * u, size.y - 80 * u, 210 * u, 64 * u},
                  {28 * u, HAlign::Right, VAlign::Middle}, {Hex(0xffffff), 3 * u, Hex(0xe0567f)});
    }
    for (int i = 0; i < 5; ++i) {
        // Buttons start every 96 units from 40, so the last spans 424 to 500 of the 540. A 52-unit
        // icon in a 76-unit circle leaves 12 on each side.
        const Rect r{(40 + 96 * float(i)) * u, 150 * u, 76 * u, 76 * u};
        list.Ellipse(r, Hex(0xb9a7ff), {1, 3 * u, Hex(0xffffff)});
        list.Sprite({r.x + 12 * u, r.y + 12 * u, 52 * u, 52 * u}, icons[i]);
    }
    const Rect button{120 * u, 40 * u, 300 * u, 90 * u};
    // A darker copy 6 units lower, drawn first, shows as an edge under the button.
    list.RoundedRect({button.x, button.y - 6 * u, button.w, button.h}, 34 * u, Hex(0x2f9e64));
    list.RoundedRect(button, 34 * u, Hex(0x5fd38d), {1, 0, {}});
    if (font)
        list.Text(*font, "Play", button, {42 * u, HAlign::Center, VAlign::Middle},
                  {Hex(0xffffff), 3 * u, Hex(0x2f9e64)});
    // A radius of 35 on a 70-unit square makes a full circle.
    list.RoundedRect({440 * u, 52 * u, 70 * u, 70 * u}, 35 * u, Hex(0xffffff, 0.9f), {}, {0.7f, true});
}

} // namespace pb
