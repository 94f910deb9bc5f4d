#pragma once
// Plays an animator controller on its object: parameters, per-layer state
// machines with cross-fades, keyframed tracks on child objects (or widgets),
// animation events and root motion. Advances at the Animate step of the frame.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    float normalizedTime = 0;  // time / length; grows past 1 (the integer part counts loops)
    float length = 0;          // seconds
    float speed = 0;
    bool loop = false;
    // True when name is the state's full path or short name.
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
public:
    // Play / CrossFade without a time: the state starts at 0, or keeps its
    // time when it is already the current one.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Data fields.
    std::string controller;       // controller name (data/animators/<name>.json)
    bool applyRootMotion = false;

    void OnCreate() override;
    void OnDestroy() override;

    void SetController(std::shared_ptr<const AnimatorController> c);
    // Loads by name through the world's controller cache.
    void SetController(std::string_view name);
    const AnimatorController* runtimeController() const { return m_ctrl.get(); }

    // ---- parameters (unknown names or kinds log once and are ignored) ----
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- states; layer -1 looks through the layers in order ----
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int hash, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(int hash, float normalizedDuration, int layer = -1, float normalizedTime = kKeepTime);
    bool HasState(int layer, int hash) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of a running transition; all zero when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    int layerCount() const { return static_cast<int>(m_layers.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    float speed() const { return m_speed; }
    void SetSpeed(float s) { m_speed = s; }

    // Child weights (summing to 1) of a blend state of a layer at the current
    // parameters; empty for other states.
    std::vector<float> GetBlendWeights(int layer, std::string_view state) const;

    // Root motion of the last advance, in world space.
    Vec3 deltaPosition() const { return m_deltaPosition; }
    float deltaYaw() const { return m_deltaYaw; }

    // Advances by dt seconds of scaled time (the Animate step calls this).
    void Advance(float dt);

private:
    struct LayerRun {
        int current = -1;
        float time = 0;
        bool fresh = true;  // events at the start time still due
        int next = -1;
        float nextTime = 0;
        bool nextFresh = true;
        float fade = 0;        // seconds of source time elapsed in the transition
        float fadeLength = 0;  // seconds of source time
        float weight = 1;
        unsigned generation = 0;  // bumps on every state change
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
    };
    struct Channel {
        Ref<GameObject> target;
        const AnimProperty* property = nullptr;
        std::array<float, 4> rest{};
        std::array<float, 4> value{};
        std::array<float, 4> written{};
        bool hasWritten = false;
    };

    void EnsureController();
    void Bind();
    int Param(std::string_view name, AnimParamType a, AnimParamType b) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    bool Locate(std::string_view name, int hash, bool byHash, int& layer, int& state, const char* what) const;
    void PlayState(int layer, int state, float normalizedTime);
    void StartFade(int layer, int state, float normalizedDuration, float normalizedTime);
    void EnterState(int layer, int state);
    void ExitState(int layer, int state);
    AnimatorStateInfo Info(int layer, int state, float time) const;
    float StateSpeed(const AnimState& s) const;
    bool ConditionsHold(const AnimTransition& t) const;
    void TryTransitions(int layer, float prevTime);
    // False when the animator went away or the layer changed state meanwhile.
    bool FireEvents(int layer, int state, float from, float to, bool inclusive);
    void ApplyRootMotion(float dt);
    void ApplyPose();
    // Child weights of a blend state at the current parameters (empty otherwise).
    void BlendWeights(const AnimState& s, std::vector<float>& out) const;
    // The state's root velocity and turn rate, blended over its children.
    void StateRoot(const AnimState& s, Vec3& velocity, float& turn) const;

    std::shared_ptr<const AnimatorController> m_ctrl;
    std::vector<float> m_params;
    std::vector<LayerRun> m_layers;
    std::vector<Channel> m_channels;
    std::vector<std::vector<std::vector<int>>> m_trackChannel;  // [layer][state][track]
    std::vector<std::array<float, 4>> m_scratchCur, m_scratchNext;
    std::vector<char> m_hasCur, m_hasNext;
    std::vector<float> m_accCur, m_accNext;  // blend weight gathered per channel
    mutable std::vector<float> m_weights;
    float m_speed = 1;
    Vec3 m_deltaPosition{0};
    float m_deltaYaw = 0;
    bool m_bound = false;
    mutable std::set<std::string> m_warned;
};

// Advances every animator of the world at the Animate step, in creation order.
class AnimatorSystem {
public:
    explicit AnimatorSystem(World& world);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;
    void Add(Animator* a) { m_animators.emplace_back(a); }

private:
    void Step();
    World& m_world;
    int m_hook = 0;
    std::vector<Ref<Animator>> m_animators;
};

}  // namespace eng
