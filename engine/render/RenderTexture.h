#pragma once
// An image the GPU renders into; cameras target it, blits read and write it.
#include "engine/core/Resources.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class RenderTexture : public Resource {
public:
    RenderTexture() = default;
    RenderTexture(int w, int h, int depthBits = 24) : width(w), height(h), depth(depthBits) {}

    int width = 256;
    int height = 256;
    int depth = 24;              // 0: no depth buffer
    std::string name;
    bool linearFilter = true;
    bool floatColor = false;     // 16-bit float channels: values, not colours
    std::uint64_t version = 1;   // bump after a size change so the backend re-creates it
    std::shared_ptr<void> gpu;   // owned by the render backend

    bool IsCreated() const { return gpu != nullptr; }
    void Release() { gpu.reset(); }
};

}  // namespace eng
