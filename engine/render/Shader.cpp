/*
 * Describes shaders as plain data: two constant tables, one by engine name and one by resource
 * path, are turned into Shader objects that name a program family and its flags. Find looks a name
 * up in a table built once from both and returns a fresh copy, while Load tries Find, then the
 * paths, then the world's resources. AddShaderResources registers the path entries with a world,
 * so ordinary resource loading reaches them too. No GPU work happens here; only isSupported asks
 * the render backend.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderService.h"

#include <map>

namespace eng {

namespace {

// The tables fill this by position, so a new field belongs at the end and a changed order shifts
// values without a compile error. Values left out take these defaults: {"Unlit/Color", Unlit} is
// opaque, one pass, queue 2000 and has no flags.
struct Entry {
    const char* name;
    ShaderProgram program;
    BlendMode blend = BlendMode::Opaque;
    int passes = 1;
    int queue = 2000;
    // Tinted is the seventh flag, which is why the "Particles/Alpha Blended" row writes six falses
    // before its true.
    bool specular = false, rim = false, dissolve = false, outline = false, phaseAlpha = false, progressCut = false, tinted = false;
};

// Engine shaders by name. The filter entries are what the screen filter
// components use internally.
const Entry kEngine[] = {
    {"Standard", ShaderProgram::Lit},
    {"Standard (Specular setup)", ShaderProgram::Lit, BlendMode::Opaque, 1, 2000, true},
    {"Mobile/Bumped Specular", ShaderProgram::Lit, BlendMode::Opaque, 1, 2000, true},
    {"Mobile/Diffuse", ShaderProgram::Lit},
    {"Legacy Shaders/Diffuse", ShaderProgram::Lit},
    {"Dissolving", ShaderProgram::Lit, BlendMode::Opaque, 1, 2000, false, false, true},
    {"Unlit/Color", ShaderProgram::Unlit},
    {"Unlit/Texture", ShaderProgram::Unlit},
    {"Unlit/Transparent", ShaderProgram::Unlit, BlendMode::Alpha, 1, 3000},
    {"Sprites/Default", ShaderProgram::Unlit, BlendMode::Alpha, 1, 3000},
    {"Particles/Additive", ShaderProgram::Additive, BlendMode::Additive, 1, 3000},
    {"Particles/Alpha Blended", ShaderProgram::Unlit, BlendMode::Alpha, 1, 3000, false, false, false, false, false, false, true},
    {"Skybox/Procedural", ShaderProgram::Skybox},
    {"GUI/Text Shader", ShaderProgram::Text, BlendMode::Alpha, 1, 3000},
    {"Hidden/BlitCopy", ShaderProgram::Copy},
    {"Hidden/MobileBloom", ShaderProgram::Bloom, BlendMode::Opaque, 3},
    {"Hidden/Filter/Greyscale", ShaderProgram::Greyscale},
    {"Hidden/Filter/Blueprint", ShaderProgram::Blueprint},
    {"Hidden/Filter/BrokenGlass", ShaderProgram::BrokenGlass, BlendMode::Opaque, 3},
    {"Hidden/Filter/Lens", ShaderProgram::Lens},
    {"Hidden/Filter/Underwater", ShaderProgram::Underwater},
    {"Hidden/Filter/Blur", ShaderProgram::Blur},
    {"Hidden/Filter/ColorGrading", ShaderProgram::ColorGrading},
    {"Hidden/Filter/BloomDof", ShaderProgram::BloomDof, BlendMode::Opaque, 2},
    {"Hidden/Filter/Occlusion", ShaderProgram::Occlusion},
    {"Hidden/Filter/Fxaa", ShaderProgram::Fxaa},
};

// Shaders that the game loads by resource path.
const std::pair<const char*, Entry> kPaths[] = {
    {"Shaders/RimLightBump", {"Custom/RimLightBump", ShaderProgram::Lit, BlendMode::Opaque, 1, 2000, true, true}},
    {"Shaders/MobileAdditive", {"Custom/MobileAdditive", ShaderProgram::Additive, BlendMode::Additive, 1, 3000}},
    {"Shaders/3DText", {"Custom/3DText", ShaderProgram::Text, BlendMode::Alpha, 1, 3000}},
    {"Shaders/Outline", {"Custom/Outline", ShaderProgram::Lit, BlendMode::Opaque, 2, 2000, false, false, false, true}},
    {"Shaders/MobileBloom", {"Hidden/MobileBloom", ShaderProgram::Bloom, BlendMode::Opaque, 3}},
    {"Shaders/Dissolving", {"Dissolving", ShaderProgram::Lit, BlendMode::Opaque, 1, 2000, false, false, true}},
    // Fades a picture in and out by "_Phase" (the intro logos).
    {"Shaders/PhaseFade", {"Custom/PhaseFade", ShaderProgram::Unlit, BlendMode::Alpha, 1, 3000, false, false, false, false, true}},
    // Dissolves away as "_Progress" falls from 1 to 0 (the lobby's curtain).
    {"Shaders/DissolveEdge", {"Custom/DissolveEdge", ShaderProgram::Lit, BlendMode::Opaque, 1, 2000, false, false, true, false, false, true}},
};

// A flag added to Entry has to be copied here as well, or the Shader keeps its own default for it.
std::shared_ptr<Shader> Make(const Entry& e) {
    auto s = std::make_shared<Shader>();
    s->name = e.name;
    s->program = e.program;
    s->blend = e.blend;
    s->passCount = e.passes;
    s->renderQueue = e.queue;
    s->specular = e.specular;
    s->rim = e.rim;
    s->dissolve = e.dissolve;
    s->outline = e.outline;
    s->phaseAlpha = e.phaseAlpha;
    s->progressCut = e.progressCut;
    s->tinted = e.tinted;
    return s;
}

// Immutable after first use: shaders are descriptors, shared by every world.
const std::map<std::string, std::shared_ptr<const Shader>, std::less<>>& EngineTable() {
    // Built on the first call; the language runs the initialisation of a local static once, even
    // when several threads arrive together.
    static const auto table = [] {
        std::map<std::string, std::shared_ptr<const Shader>, std::less<>> m;
        for (const Entry& e : kEngine) m.emplace(e.name, Make(e));
        // The key is the entry's name, not its path. emplace keeps what is already there, so for
        // "Hidden/MobileBloom" and "Dissolving", which stand in both tables, the kEngine row wins.
        for (const auto& [path, e] : kPaths) m.emplace(e.name, Make(e));
        return m;
    }();
    return table;
}

}  // namespace

// A broken shader is refused whatever the backend says. Without a current world or a render
// service there is nobody to ask, and the answer is true.
bool Shader::isSupported() const {
    if (broken) return false;
    World* w = World::currentOrNull();
    if (!w) return true;
    if (auto* rs = w->FindService<RenderService>()) return rs->backend().SupportsShader(*this);
    return true;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    const auto& t = EngineTable();
    // The map's std::less<> compares the string_view directly, so no temporary std::string is
    // made.
    auto it = t.find(name);
    if (it == t.end()) return nullptr;
    // Callers may change a found shader's flags on their copy only.
    return std::make_shared<Shader>(*it->second);
}

std::vector<std::string> Shader::EngineNames() {
    std::vector<std::string> out;
    // Names that stand only in kPaths, such as "Custom/Outline", are not listed, although Find
    // knows them.
    for (const Entry& e : kEngine) out.emplace_back(e.name);
    return out;
}

std::vector<std::string> Shader::ResourcePaths() {
    std::vector<std::string> out;
    for (const auto& [path, e] : kPaths) out.emplace_back(path);
    return out;
}

std::shared_ptr<Shader> Shader::Load(World& world, std::string_view nameOrPath) {
    if (auto s = Find(nameOrPath)) return s;
    // Load("Shaders/Outline") gets here because the engine table holds that entry as
    // "Custom/Outline"; only this way does the shader carry its path.
    for (const auto& [path, e] : kPaths)
        if (nameOrPath == path) {
            auto s = Make(e);
            s->SetPath(path);
            return s;
        }
    return world.resources().Load<Shader>(nameOrPath);
}

// Both shortcuts rest on their rows in kEngine: rename a row and they return null.
std::shared_ptr<Shader> Shader::Unlit() { return Find("Unlit/Texture"); }
std::shared_ptr<Shader> Shader::DefaultLit() { return Find("Standard"); }

namespace detail {
// Makes the shader resource paths loadable through world.resources().
void AddShaderResources(World& world) {
    // Each call makes new objects, so no two worlds share a registered shader and none of them is
    // an entry of EngineTable.
    for (const auto& [path, e] : kPaths) {
        auto s = Make(e);
        world.resources().Add(path, s);
    }
}
}  // namespace detail

}  // namespace eng
