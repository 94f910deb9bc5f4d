#pragma once
// Shaders are descriptors of the programs the backends know: found by engine
// name ("Standard (Specular setup)", "Particles/Additive", ...) or loaded by
// resource path ("Shaders/RimLightBump").
#include "engine/core/Resources.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

// The program families of the backends.
enum class ShaderProgram {
    Unlit, Lit, Additive, Skybox, Copy, Bloom, Text,
    // screen filters
    Greyscale, Blueprint, BrokenGlass, Lens, Underwater, Blur, ColorGrading, BloomDof, Occlusion, Fxaa,
    Count
};

enum class BlendMode { Opaque, Alpha, Additive };

class Shader : public Resource {
public:
    std::string name;
    ShaderProgram program = ShaderProgram::Unlit;
    BlendMode blend = BlendMode::Opaque;
    int passCount = 1;
    int renderQueue = 2000;       // 2000 geometry, 3000 transparent
    bool specular = false;        // lit: specular highlight
    bool rim = false;             // lit: rim light (_RimColor, _RimPower)
    bool dissolve = false;        // lit: cut by _SliceGuide below _SliceAmount
    bool outline = false;         // lit: a second, extruded pass in _OutlineColor
    bool phaseAlpha = false;      // unlit: alpha multiplied by _Phase (0..1)
    bool progressCut = false;     // lit dissolve: the cut is 1 - _Progress (1 whole, 0 gone)
    bool tinted = false;          // unlit: colour also times 2 x _TintColor (grey half when unset)
    bool broken = false;          // failed to build (the backend falls back to unlit)

    bool isSupported() const;

    // Engine shaders by name; null when unknown.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Every engine shader name and the resource paths that carry shaders.
    static std::vector<std::string> EngineNames();
    static std::vector<std::string> ResourcePaths();
    // By engine name, or by resource path through the world's resources.
    static std::shared_ptr<Shader> Load(World& world, std::string_view nameOrPath);
    // The unlit fallback.
    static std::shared_ptr<Shader> Unlit();
    static std::shared_ptr<Shader> DefaultLit();
};

}  // namespace eng
