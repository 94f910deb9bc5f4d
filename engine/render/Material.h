#pragma once
// A shader plus named properties: colours, floats, vectors and textures.
// Materials load from JSON resources of kind "material":
//   {"kind": "material", "shader": "Standard", "properties": {"_Color": [1,0,0,1],
//    "_Glossiness": 0.5, "_MainTex": "Texture/Wall"}, "mainTextureScale": [2,2]}
#include "engine/core/Resources.h"
#include "engine/core/Types.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class World;

// A texture property holds either a decoded picture or a render texture.
struct TextureRef {
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<RenderTexture> renderTexture;
    RenderTexture* rawRender = nullptr;   // render texture owned elsewhere (image chain)
    explicit operator bool() const { return texture || renderTexture || rawRender; }
    RenderTexture* render() const { return renderTexture ? renderTexture.get() : rawRender; }
};

class Material : public Resource {
public:
    Material();
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;
    const std::shared_ptr<Shader>& shader() const { return m_shader; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetColor(std::string_view prop, Color c);
    Color GetColor(std::string_view prop) const;      // white when unset for "_Color", else black
    void SetFloat(std::string_view prop, float v);
    float GetFloat(std::string_view prop) const;      // 0 when unset
    void SetVector(std::string_view prop, Vec4 v);
    Vec4 GetVector(std::string_view prop) const;
    void SetTexture(std::string_view prop, std::shared_ptr<Texture2D> t);
    void SetTexture(std::string_view prop, std::shared_ptr<RenderTexture> t);
    void SetTexture(std::string_view prop, RenderTexture* t);   // not owned: must outlive the draws
    TextureRef GetTexture(std::string_view prop) const;
    bool HasProperty(std::string_view prop) const;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    TextureRef mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    int renderQueue() const;
    void SetRenderQueue(int q) { m_renderQueue = q; }

    const std::map<std::string, Vec4, std::less<>>& vectors() const { return m_vectors; }
    const std::map<std::string, float, std::less<>>& floats() const { return m_floats; }
    const std::map<std::string, TextureRef, std::less<>>& textures() const { return m_textures; }

    // Reads the JSON form (see above); bad entries are logged and skipped.
    static std::shared_ptr<Material> FromJson(World& world, const nlohmann::json& j, std::string_view name);

private:
    std::shared_ptr<Shader> m_shader;
    std::map<std::string, Vec4, std::less<>> m_vectors;   // colours live here too
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, TextureRef, std::less<>> m_textures;
    int m_renderQueue = -1;
};

}  // namespace eng
