#pragma once
// Animator controller data: layers of states with transitions, parameters,
// keyframed tracks, events and behaviours. Read from JSON (see
// docs/animation.md); immutable once read and shared by every animator using it.
#include "engine/anim/AnimProperty.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class World;

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    int parameter = -1;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    int from = -1;  // state index in the layer; -1 = any state
    int to = -1;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;         // in the source's normalized time
    float duration = 0;         // in the source's normalized time
    float offset = 0;           // normalized start time of the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimKey {
    float time = 0;                 // normalized
    std::array<float, 4> value{};   // rotations as quaternion (w, x, y, z)
};

struct AnimTrack {
    std::string target;     // child path below the animator's object; "" = the object itself
    std::string property;
    int child = -1;         // the blend-tree child it belongs to; -1: the state's own
    const AnimProperty* binding = nullptr;
    std::vector<AnimKey> keys;  // sorted by time

    // Value at normalized time u (already wrapped or clamped to 0..1).
    void Sample(float u, std::span<float> out) const;
};

struct AnimEvent {
    float time = 0;  // normalized, within one cycle
    std::string method;
    MethodArg arg;
};

// A state's blend of child motions by float parameters: 1D by threshold, or
// 2D by position (freeform gradient bands). Each child has its own root
// motion and tracks; the state plays the weighted blend.
struct AnimBlendChild {
    float threshold = 0;  // 1D
    Vec2 position{0};     // 2D
    Vec3 rootVelocity{0};
    float turnRate = 0;
};

struct AnimBlendTree {
    enum class Type { None, Simple1D, Freeform2D };
    Type type = Type::None;
    int parameterX = -1;  // float parameters
    int parameterY = -1;  // 2D only
    std::vector<AnimBlendChild> children;  // 1D: sorted by threshold

    bool active() const { return type != Type::None && !children.empty(); }
    // Child weights (summing to 1) at a parameter value or point.
    void Weights(float x, std::vector<float>& out) const;
    void Weights(Vec2 p, std::vector<float>& out) const;
};

struct AnimState {
    std::string name;
    std::string path;        // inside the layer; defaults to the name
    std::string fullPath;    // "<Layer>.<path>"
    int fullPathHash = 0;    // MotionHash(fullPath) unless the data fixes it
    int shortNameHash = 0;   // MotionHash(name)
    float length = 1;        // seconds
    bool loop = false;
    float speed = 1;
    int speedParameter = -1; // float parameter multiplying the speed
    Vec3 rootVelocity{0};    // local units per second, applied with root motion
    float turnRate = 0;      // degrees per second about the up axis
    std::vector<AnimTrack> tracks;  // a blend tree's children's tracks, tagged by child
    AnimBlendTree blend;
    std::vector<AnimEvent> events;  // sorted by time
    std::vector<std::string> behaviours;
};

struct AnimLayer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // declaration order; any-state ones are tried first
};

class AnimatorController : public Resource {
public:
    std::string name;
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    // By full path text, path inside the layer, or name; -1 when absent.
    int FindState(int layer, std::string_view name) const;
    // By full-path hash first, then short-name hash; the first declared wins.
    int FindState(int layer, int hash) const;

    using Warn = std::function<void(const std::string&)>;
    // Reads a controller. Unknown parameters, states, properties and
    // behaviours are reported through warn and left out.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string name, const Warn& warn);
};

// Per-world cache of controllers by name: data/animators/<name>.json first,
// then a resource of kind "animator" under data/resources.
class AnimatorControllers {
public:
    explicit AnimatorControllers(World& world) : m_world(world) {}
    std::shared_ptr<const AnimatorController> Load(std::string_view name);
    void Add(std::string name, std::shared_ptr<const AnimatorController> controller);

private:
    World& m_world;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> m_cache;
};

}  // namespace eng
