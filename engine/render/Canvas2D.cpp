/*
 * Queues 2D triangles for one frame as a single vertex array plus batches that index ranges of it.
 * Draw appends vertices and either extends the last batch or opens a new one, stamping it with the
 * clip set at that moment. A hook at the input step empties the queue and drops the clip.
 */
#include "engine/render/Canvas2D.h"

#include "engine/core/World.h"

#include <vector>

namespace eng {

struct Canvas2D::Impl {
    World* world = nullptr;
    std::vector<Batch> batches;
    std::vector<Vertex2D> vertices;
    std::optional<Rect> clip;
    long frame = -1;
    int hook = 0;
};

Canvas2D::Canvas2D(World& world) : m_impl(std::make_unique<Impl>()) {
    m_impl->world = &world;
    // Last frame's draws stay readable after Step; the next frame starts empty.
    Impl* impl = m_impl.get();
    // The hook holds a raw pointer to the Impl, so the destructor has to remove it before the Impl
    // is freed.
    m_impl->hook = world.AddHook(FrameStep::Input, [impl] { impl->batches.clear(); impl->vertices.clear(); impl->clip.reset(); }, -1000);
}

Canvas2D::~Canvas2D() {
    // The world destroys services while it can still take hook removals.
    if (m_impl->world) m_impl->world->RemoveHook(m_impl->hook);
}

void Canvas2D::SetClip(std::optional<Rect> clip) { m_impl->clip = clip; }

void Canvas2D::Draw(const Texture2D* texture, std::span<const Vertex2D> triangles) {
    // Leftover vertices that form no whole triangle are dropped: 7 become 6.
    const std::size_t n = triangles.size() - triangles.size() % 3;
    if (n == 0) return;
    auto& b = m_impl->batches;
    // Only the last batch may grow, which preserves the drawing order, and its range must end
    // exactly where the new vertices will start.
    if (!b.empty() && b.back().texture == texture && b.back().clip == m_impl->clip &&
        b.back().first + b.back().count == m_impl->vertices.size()) {
        b.back().count += n;
    } else {
        b.push_back({texture, m_impl->clip, m_impl->vertices.size(), n});
    }
    m_impl->vertices.insert(m_impl->vertices.end(), triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(n));
}

std::span<const Canvas2D::Batch> Canvas2D::batches() const { return m_impl->batches; }
std::span<const Vertex2D> Canvas2D::vertices() const { return m_impl->vertices; }

void Canvas2D::Clear() {
    m_impl->batches.clear();
    m_impl->vertices.clear();
}

void Canvas2D::Draw(const DrawList2D& list) {
    // The clip stays unset after this call, so a later Draw is unclipped too.
    SetClip(std::nullopt);
    for (const auto& b : list.batches)
        Draw(b.texture, std::span<const Vertex2D>(list.vertices).subspan(b.first, b.count));
}

}  // namespace eng
