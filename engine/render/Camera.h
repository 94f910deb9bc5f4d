#pragma once
// A camera component. Screen points are pixels with the origin bottom-left,
// y up; WorldToScreenPoint puts the view depth (distance along the camera's
// forward axis) in z. Camera space is left-handed: +Z looks forward.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Types.h"
#include "engine/render/RenderTexture.h"

#include <memory>
#include <vector>

namespace eng {

class World;

enum class CameraClear { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;            // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;                   // lower renders first
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect rect{0, 0, 1, 1};                // normalized viewport
    int cullingMask = -1;                 // bit per layer
    bool orthographic = false;
    float orthographicSize = 5.0f;
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" in the current world.
    static Camera* main();
    static Camera* main(const World& world);
    // Enabled cameras of the world in render order (depth, then creation).
    static std::vector<Camera*> allCameras(const World& world);

    // Size of what the camera renders into: the target texture or the screen.
    Vec2 targetSize() const;
    Rect pixelRect() const;
    float aspect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    Mat4 worldToCameraMatrix() const;   // rotation and position only (scale ignored)
    Mat4 projectionMatrix() const;      // to GL clip space
    Mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 pixels) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    // x, y in the viewport (0..1 from the bottom-left), z = distance along forward.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    bool renders(int layer) const { return (cullingMask & (1 << (layer & 31))) != 0; }

    void OnCreate() override;
};

}  // namespace eng
