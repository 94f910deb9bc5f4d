#pragma once
// Screen-space triangles drawn after every camera (and its image chain) has
// rendered: the immediate-mode GUI and the retained widgets draw through this.
// Positions are GUI pixels with the origin top-left, y down; uv (0, 0) is the
// top-left of the picture (rows as Texture2D stores them).
#include "engine/core/Types.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>
#include <span>

namespace eng {

class World;
class Texture2D;

struct Vertex2D {
    Vec2 pos{0};
    Vec2 uv{0};
    Color color = Color::White();
};

// Triangles in GUI pixels batched by texture: what the GUI and the widgets
// build each frame before handing it to the canvas.
struct DrawList2D {
    struct Batch {
        const Texture2D* texture = nullptr;
        std::size_t first = 0, count = 0;
    };
    std::vector<Vertex2D> vertices;
    std::vector<Batch> batches;
    void Clear() { vertices.clear(); batches.clear(); }
    void AddTriangles(const Texture2D* texture, const Vertex2D* v, std::size_t n) {
        if (batches.empty() || batches.back().texture != texture) batches.push_back({texture, vertices.size(), 0});
        vertices.insert(vertices.end(), v, v + n);
        batches.back().count += n;
    }
};

class Canvas2D {
public:
    explicit Canvas2D(World& world);
    ~Canvas2D();

    // Scissor in GUI pixels; nullopt = whole screen.
    void SetClip(std::optional<Rect> clip);
    // Triangles (3 vertices each); texture null draws untextured (white).
    void Draw(const Texture2D* texture, std::span<const Vertex2D> triangles);
    // Every batch of a list, unclipped.
    void Draw(const DrawList2D& list);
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
