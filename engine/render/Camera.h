#pragma once
#include "engine/render/Color.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace pb {

class World;

/// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1}; ///< unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Looks along its object's +z. Every active camera draws, in order of `depth`; screen
/// positions are pixels of the drawable from its bottom-left corner (1080×1920 when headless).
class Camera : public Component {
  public:
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< half the view's height in world units
    CameraClear clearFlags = CameraClear::Color;
    glm::vec4 backgroundColor = Hex(0xa8d8f0);
    glm::vec4 backgroundTop = Hex(0xe8f6ff); ///< top colour of a gradient clear
    float depth = 0;                         ///< lower draws first
    uint32_t cullingMask = 0xffffffffu;      ///< bit i: objects on layer i are drawn
    Rect viewportRect{0, 0, 1, 1};           ///< part of the drawable, in 0..1

    /// The first active, enabled camera on an object tagged "MainCamera"; null when none.
    static Camera* Main(const World& world);

    /// Join and leave the render system's list of cameras (call these when overriding).
    void OnEnable() override;
    void OnDisable() override;

    /// Pixel size of the whole drawable this camera draws into.
    glm::ivec2 targetSize() const;
    /// The camera's part of it: x, y, width, height in pixels.
    glm::ivec4 pixelRect() const;
    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    /// Pixels from the bottom-left in x and y; z is the distance in front of the camera along
    /// its view direction (negative behind it).
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    /// The world point at pixel (x, y) and `depth` in front of the camera along its view.
    glm::vec3 ScreenToWorld(float x, float y, float depth) const;
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const {
        return ScreenToWorld(screen.x, screen.y, screen.z);
    }
    /// The ray from the near plane through pixel (x, y).
    Ray ScreenPointToRay(glm::vec2 screen) const;

    /// Everything a backend needs to start drawing this camera.
    ViewSetup MakeView(const Lighting& lighting) const;
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }
};

} // namespace pb
