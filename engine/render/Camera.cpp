/*
 * Works out where a camera draws and converts points between world, viewport and screen pixels.
 * The sizes build on each other: targetSize feeds pixelRect, pixelRect feeds aspect, and aspect
 * feeds the projection. World to screen goes through the matrices; the way back either inverts
 * them to get a ray or, for a point at a known depth, uses the proportions of the view directly.
 * Nothing is cached here, so a changed field or screen size shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderTexture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng {

void Camera::OnCreate() {
    world().Service<RenderService>();  // the first camera brings the renderer up
}

Camera* Camera::main() { return main(World::current()); }

Camera* Camera::main(const World& world) {
    Camera* found = nullptr;
    world.ScanObjects(false, [&](GameObject& go) {
        if (!go.CompareTag("MainCamera")) return true;
        // A tagged object without an enabled camera does not end the search; the scan moves on to
        // the next object.
        for (auto* c : go.GetComponents<Camera>())
            if (c->enabled()) { found = c; return false; }
        return true;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras(const World& world) {
    std::vector<Camera*> out;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // The sort must be stable so that cameras of equal depth keep the order in which the world
    // listed them.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Vec2 Camera::targetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width), static_cast<float>(targetTexture->height)};
    auto& screen = world().Service<Screen>();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

Rect Camera::pixelRect() const {
    const Vec2 size = targetSize();
    const float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    // The edges are clamped, not the width, so a rect hanging off the target is cut: x = -0.25
    // with width 0.5 gives edges 0 and 0.25, a quarter of the target.
    const float x1 = Clamp01(rect.x + rect.width), y1 = Clamp01(rect.y + rect.height);
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Mat4 m = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(m);
}

Mat4 Camera::projectionMatrix() const {
    // Both planes are forced apart and in front of the camera, since a zero near plane or equal
    // planes would make the projection divide by zero.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(p, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    // Behind the camera w is negative; keep the sign so callers can test z.
    const float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    // Clip x and y run from -1 to 1 and are mapped to 0 to 1, so -0.5 becomes 0.25. The depth is
    // taken from camera space, before projection.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    const Vec3 v = WorldToViewportPoint(p);
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ViewportPointToRay(Vec2 v) const {
    const Mat4 inv = glm::inverse(viewProjection());
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    // The same viewport point is unprojected at clip depth -1 (near plane) and 1 (far plane),
    // matching the NO projections; the ray starts on the near plane.
    Vec4 a = inv * Vec4(nx, ny, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(nx, ny, 1.0f, 1.0f);
    const Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return Ray(pa, pb - pa);
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
    const Rect r = pixelRect();
    // A viewport without area maps to its centre instead of dividing by zero.
    const Vec2 v{r.width > 0 ? (px.x - r.x) / r.width : 0.5f, r.height > 0 ? (px.y - r.y) / r.height : 0.5f};
    return ViewportPointToRay(v);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Half the view's height at depth z is z times the tangent of half the field of view: at
        // 60 degrees and depth 10 the top edge lies about 5.77 above the axis.
        local = {nx * t * aspect() * v.z, ny * t * v.z, v.z};
    }
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const Rect r = pixelRect();
    return ViewportToWorldPoint({r.width > 0 ? (s.x - r.x) / r.width : 0.5f, r.height > 0 ? (s.y - r.y) / r.height : 0.5f, s.z});
}

}  // namespace eng
