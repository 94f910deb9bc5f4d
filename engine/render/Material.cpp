/*
 * Stores a shader with loosely typed properties in three maps keyed by name, one each for vectors,
 * floats and textures, and builds such materials from JSON. A lookup of an unset name gives a
 * default instead of failing, and the setters don't check names against the shader. FromJson
 * starts from a material with the default shader and overwrites what the JSON supplies, so a bad
 * property costs only that property. A static object at the end registers the JSON loaders during
 * static initialisation.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace eng {

Material::Material() : m_shader(Shader::DefaultLit()) {}

Material::Material(std::shared_ptr<Shader> shader, std::string n)
    : name(std::move(n)), m_shader(shader ? std::move(shader) : Shader::DefaultLit()) {}

// The property maps are copied, while the shader and the textures they point to stay shared: a
// colour set on the copy leaves the original alone, but a change inside a shared texture shows in
// both.
Material::Material(const Material& o)
    : Resource(o), name(o.name), mainTextureOffset(o.mainTextureOffset), mainTextureScale(o.mainTextureScale),
      m_shader(o.m_shader), m_vectors(o.m_vectors), m_floats(o.m_floats), m_textures(o.m_textures),
      m_renderQueue(o.m_renderQueue) {}

Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    Resource::operator=(o);
    name = o.name;
    mainTextureOffset = o.mainTextureOffset;
    mainTextureScale = o.mainTextureScale;
    m_shader = o.m_shader;
    m_vectors = o.m_vectors;
    m_floats = o.m_floats;
    m_textures = o.m_textures;
    m_renderQueue = o.m_renderQueue;
    return *this;
}

// A null shader is ignored, so the current one stays in place.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (shader) m_shader = std::move(shader);
}

void Material::SetColor(std::string_view p, Color c) { m_vectors[std::string(p)] = c.ToVec4(); }

Color Material::GetColor(std::string_view p) const {
    // Colours and vectors share one map, so a value stored with SetVector can be read back here as
    // a colour.
    if (auto it = m_vectors.find(p); it != m_vectors.end()) return {it->second.x, it->second.y, it->second.z, it->second.w};
    return p == "_Color" || p == "_TintColor" ? Color::White() : Color::Black();
}

void Material::SetFloat(std::string_view p, float v) { m_floats[std::string(p)] = v; }
float Material::GetFloat(std::string_view p) const {
    auto it = m_floats.find(p);
    return it == m_floats.end() ? 0.0f : it->second;
}
void Material::SetVector(std::string_view p, Vec4 v) { m_vectors[std::string(p)] = v; }
Vec4 Material::GetVector(std::string_view p) const {
    auto it = m_vectors.find(p);
    return it == m_vectors.end() ? Vec4(0) : it->second;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<Texture2D> t) {
    TextureRef r;
    r.texture = std::move(t);
    m_textures[std::string(p)] = r;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<RenderTexture> t) {
    TextureRef r;
    r.renderTexture = std::move(t);
    m_textures[std::string(p)] = r;
}
void Material::SetTexture(std::string_view p, RenderTexture* t) {
    // Starting from an empty reference matters: a renderTexture left over from an earlier call
    // would win over rawRender in TextureRef::render().
    TextureRef r;
    r.rawRender = t;
    m_textures[std::string(p)] = r;
}
TextureRef Material::GetTexture(std::string_view p) const {
    auto it = m_textures.find(p);
    return it == m_textures.end() ? TextureRef{} : it->second;
}
bool Material::HasProperty(std::string_view p) const {
    return m_vectors.count(p) || m_floats.count(p) || m_textures.count(p);
}
// A negative own queue means inherit: with -1 and a shader queue of 3000 the result is 3000, while
// SetRenderQueue(0) gives 0.
int Material::renderQueue() const { return m_renderQueue >= 0 ? m_renderQueue : (m_shader ? m_shader->renderQueue : 2000); }

std::shared_ptr<Material> Material::FromJson(World& world, const nlohmann::json& j, std::string_view name) {
    auto m = std::make_shared<Material>();
    m->name = std::string(name);
    // The JSON name replaces the caller's before the rest is read, so the warnings below carry it.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) m->name = it->get<std::string>();
    if (auto it = j.find("shader"); it != j.end() && it->is_string()) {
        auto s = Shader::Load(world, it->get<std::string>());
        if (s) m->SetShader(s);
        else LogWarning("Material " + m->name + ": unknown shader '" + it->get<std::string>() + "', using the default");
    }
    if (auto it = j.find("renderQueue"); it != j.end() && it->is_number_integer()) m->SetRenderQueue(it->get<int>());
    LoadContext ctx;
    ctx.world = &world;
    // Fills x and y through a pointer to x, which relies on the two floats lying side by side.
    if (auto it = j.find("mainTextureOffset"); it != j.end()) ReadFloats(*it, &m->mainTextureOffset.x, 2);
    if (auto it = j.find("mainTextureScale"); it != j.end()) ReadFloats(*it, &m->mainTextureScale.x, 2);
    if (auto it = j.find("properties"); it != j.end() && it->is_object()) {
        for (auto& [key, v] : it->items()) {
            if (v.is_number()) {
                m->SetFloat(key, v.get<float>());
            } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                // Three numbers leave w at 1, so [1,0,0] becomes (1,0,0,1), an opaque red when
                // read as a colour. A failed read touches only this local value and the property
                // stays unset.
                Vec4 x(0, 0, 0, 1);
                if (!ReadFloats(v, &x.x, static_cast<int>(v.size()))) {
                    LogWarning("Material " + m->name + ": bad value of " + key);
                    continue;
                }
                m->SetVector(key, x);
            } else if (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>()[0] == '#') {
                // Strings that start with # are tried as colours first; the branch below takes the
                // other strings as texture paths.
                Color c;
                if (FieldCodec<Color>::Read(v, c, ctx)) m->SetColor(key, c);
                else LogWarning("Material " + m->name + ": bad colour of " + key);
            } else if (v.is_string()) {
                // A missing texture stays unset: it draws as none.
                if (auto t = world.resources().Load<Texture2D>(v.get<std::string>())) m->SetTexture(key, t);
            } else {
                LogWarning("Material " + m->name + ": bad value of " + key);
            }
        }
    }
    return m;
}

namespace {
// Registration happens in the constructor, so the single instance below is what makes these three
// kinds loadable.
struct MaterialLoaders {
    MaterialLoaders() {
        Resources::RegisterLoader<Material>({".json"}, "material", [](const ResourceFile& f, World& w) -> std::shared_ptr<Resource> {
            const auto& j = f.json;
            if (!j) { LogWarning("Material " + f.path + ": " + f.jsonError); return nullptr; }
            auto slash = f.path.find_last_of('/');
            // The last path part serves as the name when the JSON gives none: a/b/Wall yields
            // Wall.
            return Material::FromJson(w, j->json(), slash == std::string::npos ? f.path : f.path.substr(slash + 1));
        });
        Resources::RegisterLoader<RenderTexture>({".json"}, "renderTexture", [](const ResourceFile& f, World&) -> std::shared_ptr<Resource> {
            const auto& j = f.json;
            if (!j) { LogWarning("RenderTexture " + f.path + ": " + f.jsonError); return nullptr; }
            auto rt = std::make_shared<RenderTexture>(j->json().value("width", 256), j->json().value("height", 256),
                                                      j->json().value("depth", 24));
            rt->name = f.path;
            return rt;
        });
        Resources::RegisterLoader<Shader>({".json"}, "shader", [](const ResourceFile& f, World& w) -> std::shared_ptr<Resource> {
            const auto& j = f.json;
            if (!j) { LogWarning("Shader " + f.path + ": " + f.jsonError); return nullptr; }
            auto base = Shader::Find(j->json().value("base", std::string("Standard")));
            if (!base) { LogWarning("Shader " + f.path + ": unknown base"); return nullptr; }
            base->name = j->json().value("name", f.path);
            return base;
        });
    }
};
const MaterialLoaders kLoaders;
}  // namespace

}  // namespace eng
