#pragma once
// Screen-space triangles drawn after every camera (and its image chain) has
// rendered: the immediate-mode GUI and the retained widgets draw through this.
// Positions are GUI pixels with the origin top-left, y down; uv (0, 0) is the
// top-left of the picture (rows as Texture2D stores them).
#include "engine/core/Types.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

namespace eng {

class World;
class Texture2D;

struct Vertex2D {
    Vec2 pos{0};
    Vec2 uv{0};
    Color color = Color::White();
};

class Canvas2D {
public:
    explicit Canvas2D(World& world);
    ~Canvas2D();

    // Scissor in GUI pixels; nullopt = whole screen.
    void SetClip(std::optional<Rect> clip);
    // Triangles (3 vertices each); texture null draws untextured (white).
    void Draw(const Texture2D* texture, std::span<const Vertex2D> triangles);
    // The queue is consumed by the backend each frame.
    struct Batch {
        const Texture2D* texture;
        std::optional<Rect> clip;
        std::size_t first, count;
    };
    std::span<const Batch> batches() const;
    std::span<const Vertex2D> vertices() const;
    void Clear();

    struct Impl;
private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
