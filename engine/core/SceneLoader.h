#pragma once
// Builds object trees from scene and template data, and copies live objects.
// Every object of a load exists with its fields set before any OnCreate;
// OnCreate then runs in file order, then OnEnable.
#include "engine/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;
class GameObject;
class Transform;
class Scene;
class Component;
class LoadContext;

class SceneLoader {
public:
    // Bounds on what one load may build, whatever the data says: nodes
    // nested deeper are skipped (the stack stays small), objects past the
    // cap are not built (a template tree cannot grow without end).
    static constexpr int kMaxNodeDepth = 256;
    static constexpr std::size_t kMaxObjects = 50000;

    explicit SceneLoader(World& world) : m_world(world) {}

    // Loads the "objects" of a scene file into scene. False (one clear error) on bad files.
    bool LoadSceneFile(const std::string& filePath, Scene& scene);
    GameObject* InstantiateTemplate(std::string_view path, const Vec3* pos, const Quat* rot, Transform* parent);
    GameObject* Clone(const GameObject& source, const Vec3* pos, const Quat* rot, Transform* parent);

private:
    GameObject* BuildNode(const nlohmann::json& node, Transform* parent, Scene* scene, LoadContext& ctx, int depth);
    bool BuildTemplateInto(std::string_view path, Transform* parent, Scene* scene, LoadContext& outer,
                           GameObject*& out, int depth);
    void ApplyNodeFields(const nlohmann::json& node, GameObject& go, LoadContext& ctx, bool isOverride);
    void ReadComponent(const nlohmann::json& cj, GameObject& go, LoadContext& ctx);
    GameObject* CloneNode(const GameObject& src, Transform* parent, Scene* scene, LoadContext& ctx);
    GameObject* NewObject(std::string name, Transform* parent, Scene* scene);
    void Finish(LoadContext& ctx, const std::vector<GameObject*>& roots);

    World& m_world;
    std::vector<Component*> m_created;  // file order
    const GameObject* m_cloneSource = nullptr;
    std::vector<std::string> m_templates;  // templates being built, outermost first
    int m_nodeDepth = 0;
    std::size_t m_objects = 0;
    bool m_depthLogged = false;
    bool m_capLogged = false;
};


}  // namespace eng
