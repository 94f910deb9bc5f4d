/*
 * Runs a layered state machine on a game object and writes the mixed result to the properties its
 * tracks drive. Bind turns the shared controller data into this object's own run state: parameter
 * values, channels and one LayerRun per layer. AnimatorSystem calls Advance in the Animate step;
 * it applies root motion, moves each layer's clock, fires events and behaviours, tries transitions
 * and ends with ApplyPose. Events and behaviours may call back into Play or CrossFade, or destroy
 * the animator. PlayState and StartFade therefore raise the layer's generation, which Advance and
 * FireEvents compare after such calls before they go on.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MotionHash.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_COMPONENT(Animator) {
    r.Field("controller", &Animator::controller);
    r.Field("applyRootMotion", &Animator::applyRootMotion);
}

// Either form of the name matches, the full path or the short one.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = MotionHash(name);
    return h == fullPathHash || h == shortNameHash;
}

namespace {
// A pathological dt must not fire an event thousands of times.
constexpr int kMaxEventCycles = 64;

// Floor rather than truncation, so a clock running backwards wraps too: -0.25 gives 0.75.
float Fraction(float t) { return t - std::floor(t); }
}  // namespace

// ---- set-up ---------------------------------------------------------------------

void Animator::OnCreate() {
    world().Service<AnimatorSystem>().Add(this);
    EnsureController();
}

void Animator::OnDestroy() {
    for (int l = 0; l < layerCount(); ++l)
        if (m_layers[l].current >= 0) ExitState(l, m_layers[l].current);
}

// Called at the head of the public calls, so an animator can be used before its first Advance. If
// the load gives nothing, m_ctrl stays empty and the next call tries again.
void Animator::EnsureController() {
    if (!m_ctrl && !controller.empty()) {
        m_ctrl = world().Service<AnimatorControllers>().Load(controller);
        m_bound = false;
    }
    if (m_ctrl && !m_bound) Bind();
}

// Layers and channels are dropped even when c is null, which leaves Advance with nothing to do.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    m_ctrl = std::move(c);
    m_bound = false;
    m_layers.clear();
    m_channels.clear();
    if (m_ctrl) Bind();
}

// The name is kept as well, so that EnsureController can retry it if this load gives nothing.
void Animator::SetController(std::string_view name) {
    controller = std::string(name);
    SetController(world().Service<AnimatorControllers>().Load(name));
}

void Animator::Bind() {
    // Set before anything else: the default states are entered at the end of Bind, and a behaviour
    // that touches a parameter there comes back through EnsureController, which would otherwise
    // bind again.
    m_bound = true;
    const AnimatorController& c = *m_ctrl;
    m_params.clear();
    for (auto& p : c.parameters) m_params.push_back(p.defaultValue);

    m_channels.clear();
    m_trackChannel.assign(c.layers.size(), {});
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        const AnimLayer& layer = c.layers[l];
        m_trackChannel[l].resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            for (const AnimTrack& track : layer.states[s].tracks) {
                // -1 stands for a track that has nothing to drive. It is still stored below, so
                // that m_trackChannel[l][s] keeps the same indices as the state's tracks.
                int index = -1;
                Transform* t = track.target.empty() ? &transform() : transform().Find(track.target);
                if (!t) {
                    WarnOnce("target:" + track.target, "Animator on '" + gameObject().path() + "': no child '" + track.target +
                                                           "' for a track of state '" + layer.states[s].fullPath + "'");
                } else {
                    GameObject* go = &t->gameObject();
                    // Tracks of any state or layer that drive the same property of the same object
                    // share one channel; that is what lets ApplyPose blend them with each other.
                    for (std::size_t i = 0; i < m_channels.size(); ++i)
                        if (m_channels[i].target.get() == go && m_channels[i].property == track.binding) index = static_cast<int>(i);
                    if (index < 0) {
                        Channel ch;
                        ch.target = go;
                        ch.property = track.binding;
                        // The value found now becomes the rest value, used wherever no layer
                        // drives the channel. Binding again reads it afresh, so a pose left by an
                        // earlier controller becomes the new rest.
                        if (track.binding->get(*go, ch.rest)) {
                            m_channels.push_back(ch);
                            index = static_cast<int>(m_channels.size()) - 1;
                        } else {
                            WarnOnce("prop:" + track.target + ":" + track.property,
                                     "Animator on '" + gameObject().path() + "': '" + t->gameObject().path() + "' has no '" +
                                         track.property + "'");
                        }
                    }
                }
                m_trackChannel[l][s].push_back(index);
            }
        }
    }
    // Sized once here, one entry per channel, so that ApplyPose can reuse them each frame.
    m_scratchCur.assign(m_channels.size(), {});
    m_scratchNext.assign(m_channels.size(), {});
    m_hasCur.assign(m_channels.size(), 0);
    m_hasNext.assign(m_channels.size(), 0);
    m_accCur.assign(m_channels.size(), 0.0f);
    m_accNext.assign(m_channels.size(), 0.0f);

    // Cleared before the resize so that each layer gets a new LayerRun instead of keeping an index
    // into the old controller's states.
    m_layers.clear();
    m_layers.resize(c.layers.size());
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        LayerRun& run = m_layers[l];
        run.weight = c.layers[l].defaultWeight;
        run.behaviours.resize(c.layers[l].states.size());
        for (std::size_t s = 0; s < c.layers[l].states.size(); ++s)
            for (const std::string& b : c.layers[l].states[s].behaviours)
                if (auto inst = StateBehaviours::Create(b)) run.behaviours[s].push_back(std::move(inst));
    }
    // A separate loop, because entering a state runs behaviours, and these may reach any layer
    // through the animator. All layers and their behaviours must exist by then.
    for (std::size_t l = 0; l < c.layers.size(); ++l)
        if (!c.layers[l].states.empty()) PlayState(static_cast<int>(l), c.layers[l].defaultState, 0);
}

// The insert succeeds only the first time a key is seen, so a wrong name set every frame writes
// one line. The key's prefix keeps different complaints about one name apart, such as "param:" and
// "kind:".
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (m_warned.insert(key).second) world().log().Write(LogLevel::Warning, message);
}

// ---- parameters -------------------------------------------------------------------

int Animator::Param(std::string_view name, AnimParamType a, AnimParamType b) const {
    // Const readers come through here too, and the first of them may have to load the controller,
    // hence the cast. The result is an index into m_params, or -1 after a warning; callers then
    // ignore the write or return a zero value.
    const_cast<Animator*>(this)->EnsureController();
    const int i = m_ctrl ? m_ctrl->FindParameter(name) : -1;
    if (i < 0) {
        WarnOnce("param:" + std::string(name), "Animator on '" + gameObject().path() + "': parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    const AnimParamType t = m_ctrl->parameters[i].type;
    if (t != a && t != b) {
        WarnOnce("kind:" + std::string(name), "Animator on '" + gameObject().path() + "': parameter '" + std::string(name) + "' is of another kind");
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view n, float v) {
    if (int i = Param(n, AnimParamType::Float, AnimParamType::Float); i >= 0) m_params[i] = v;
}
float Animator::GetFloat(std::string_view n) const {
    const int i = Param(n, AnimParamType::Float, AnimParamType::Float);
    return i >= 0 ? m_params[i] : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
    // Integers share the float storage, which holds them exactly up to 16,777,216 in magnitude.
    if (int i = Param(n, AnimParamType::Int, AnimParamType::Int); i >= 0) m_params[i] = static_cast<float>(v);
}
int Animator::GetInteger(std::string_view n) const {
    const int i = Param(n, AnimParamType::Int, AnimParamType::Int);
    return i >= 0 ? static_cast<int>(m_params[i]) : 0;
}
// Bool and trigger calls accept each other's kind. The difference shows in TryTransitions, which
// clears a trigger once a transition has used it and leaves a bool as it was.
void Animator::SetBool(std::string_view n, bool v) {
    if (int i = Param(n, AnimParamType::Bool, AnimParamType::Trigger); i >= 0) m_params[i] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    const int i = Param(n, AnimParamType::Bool, AnimParamType::Trigger);
    return i >= 0 && m_params[i] != 0;
}
void Animator::SetTrigger(std::string_view n) {
    if (int i = Param(n, AnimParamType::Trigger, AnimParamType::Bool); i >= 0) m_params[i] = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = Param(n, AnimParamType::Trigger, AnimParamType::Bool); i >= 0) m_params[i] = 0;
}

// ---- states -----------------------------------------------------------------------

bool Animator::Locate(std::string_view name, int hash, bool byHash, int& layer, int& state, const char* what) const {
    const_cast<Animator*>(this)->EnsureController();
    // Callers pass an unset variable, so it gets its "not found" value before any return.
    state = -1;
    if (m_ctrl) {
        const int n = static_cast<int>(m_ctrl->layers.size());
        if (layer >= n) {
            world().log().Write(LogLevel::Warning, std::string("Animator.") + what + ": layer " + std::to_string(layer) + " does not exist");
            return false;
        }
        // A negative layer searches all of them from 0 and is replaced by the first that has the
        // state; otherwise the loop runs once. With three layers, -1 tries 0, 1 and 2, while 1
        // tries only 1.
        for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? n : layer + 1) && state < 0; ++l) {
            state = byHash ? m_ctrl->FindState(l, hash) : m_ctrl->FindState(l, name);
            if (state >= 0) layer = l;
        }
    }
    if (state < 0) {
        const std::string id = byHash ? std::to_string(hash) : std::string(name);
        world().log().Write(LogLevel::Warning, std::string("Animator.") + what + ": state '" + id + "' not found on '" + gameObject().path() + "'");
        return false;
    }
    return true;
}

void Animator::Play(std::string_view state, int layer, float t) {
    int s;
    if (Locate(state, 0, false, layer, s, "Play")) PlayState(layer, s, t);
}
void Animator::Play(int hash, int layer, float t) {
    int s;
    if (Locate({}, hash, true, layer, s, "Play")) PlayState(layer, s, t);
}
void Animator::CrossFade(std::string_view state, float d, int layer, float t) {
    int s;
    if (Locate(state, 0, false, layer, s, "CrossFade")) StartFade(layer, s, d, t);
}
void Animator::CrossFade(int hash, float d, int layer, float t) {
    int s;
    if (Locate({}, hash, true, layer, s, "CrossFade")) StartFade(layer, s, d, t);
}

bool Animator::HasState(int layer, int hash) const {
    const_cast<Animator*>(this)->EnsureController();
    return m_ctrl && m_ctrl->FindState(layer, hash) >= 0;
}

// The time reported is the current slot's if the state sits there, else the fade target's. Callers
// must therefore fill in the slot and its time before entering a state.
void Animator::EnterState(int layer, int state) {
    const AnimatorStateInfo info = Info(layer, state, m_layers[layer].current == state ? m_layers[layer].time : m_layers[layer].nextTime);
    for (auto& b : m_layers[layer].behaviours[state]) b->OnStateEnter(*this, info, layer);
}

// Here the slot must still hold the state that is leaving, so callers exit first and overwrite
// current or nextTime afterwards.
void Animator::ExitState(int layer, int state) {
    const AnimatorStateInfo info = Info(layer, state, m_layers[layer].current == state ? m_layers[layer].time : m_layers[layer].nextTime);
    for (auto& b : m_layers[layer].behaviours[state]) b->OnStateExit(*this, info, layer);
}

// Cuts to a state without a blend and drops any fade in progress. Enter and exit calls stay
// paired: if A is fading to B and B is played, A exits and B, entered when the fade began, is not
// entered again. Restarting the state already playing calls neither.
void Animator::PlayState(int layer, int state, float t) {
    LayerRun& run = m_layers[layer];
    // Asking again for the state that is already playing alone is a no-op, so game code may call
    // Play every frame without restarting it.
    if (t == kKeepTime && run.current == state && run.next < 0) return;
    const int old = run.current;
    const int oldNext = run.next;
    run.next = -1;
    run.fade = run.fadeLength = 0;
    if (oldNext >= 0 && oldNext != state) ExitState(layer, oldNext);
    if (old >= 0 && old != state) ExitState(layer, old);
    run.current = state;
    run.time = t == kKeepTime ? 0.0f : std::max(0.0f, t);
    // Makes the next Advance count the start time itself, so that an event placed exactly there
    // fires.
    run.fresh = true;
    // Raised before the enter call, so that an Advance further up the stack sees that its state
    // has been replaced.
    ++run.generation;
    if (old != state && oldNext != state) EnterState(layer, state);
}

// Starts a blend from the current state to another, which gets its enter call now and not when the
// blend ends. The duration d is a fraction of the current state's length.
void Animator::StartFade(int layer, int state, float d, float t) {
    LayerRun& run = m_layers[layer];
    // Already there, or already on the way there: repeated calls must not restart the fade.
    if (t == kKeepTime && ((run.current == state && run.next < 0) || run.next == state)) return;
    // The check above has returned if no fade was running, so run.next is a real state here and
    // can be exited.
    if (state == run.current && t == kKeepTime) {
        // Back to the source of a running fade: the source simply stays.
        ExitState(layer, run.next);
        run.next = -1;
        run.fade = run.fadeLength = 0;
        ++run.generation;
        return;
    }
    if (state == run.current) {
        PlayState(layer, state, t);  // a state does not fade into itself
        return;
    }
    const float start = t == kKeepTime ? 0.0f : std::max(0.0f, t);
    const float length = run.current >= 0 ? m_ctrl->layers[layer].states[run.current].length : 0.0f;
    // With no source, or a source or fade of no length, there is nothing to blend over, so the
    // layer cuts straight to the state.
    if (d <= 0 || length <= 0 || run.current < 0) {
        PlayState(layer, state, start);
        return;
    }
    // A third state replaces the old target. The source stays and the blend begins again from it
    // at zero.
    if (run.next >= 0 && run.next != state) ExitState(layer, run.next);
    // Worked out before next is overwritten. Fading again to the same target with an explicit time
    // moves its clock but does not enter it twice.
    const bool entering = run.next != state;
    run.next = state;
    run.nextTime = start;
    run.nextFresh = true;
    run.fade = 0;
    // In seconds of the source's own playback: d = 0.25 of a 2 s state gives 0.5. Advance adds
    // time scaled by the state's speed, so at speed 2 this fade lasts 0.25 s.
    run.fadeLength = d * length;
    ++run.generation;
    if (entering) EnterState(layer, state);
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (!m_ctrl || state < 0) return info;
    const AnimState& s = m_ctrl->layers[layer].states[state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.normalizedTime = time;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureController();
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, m_layers[layer].current, m_layers[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureController();
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, m_layers[layer].next, m_layers[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    const_cast<Animator*>(this)->EnsureController();
    return layer >= 0 && layer < layerCount() && m_layers[layer].next >= 0;
}

std::string Animator::GetLayerName(int layer) const {
    const_cast<Animator*>(this)->EnsureController();
    return m_ctrl && layer >= 0 && layer < layerCount() ? m_ctrl->layers[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) const {
    const_cast<Animator*>(this)->EnsureController();
    return m_ctrl ? m_ctrl->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    const_cast<Animator*>(this)->EnsureController();
    return layer >= 0 && layer < layerCount() ? m_layers[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureController();
    if (layer >= 0 && layer < layerCount()) m_layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- advancing --------------------------------------------------------------------

float Animator::StateSpeed(const AnimState& s) const {
    // The parameter multiplies the state's own speed; a negative product runs the clock backwards.
    return s.speedParameter >= 0 ? s.speed * m_params[s.speedParameter] : s.speed;
}

// All conditions must hold, so an empty list passes and the exit time alone decides.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        const float v = m_params[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case AnimConditionMode::If: ok = v != 0; break;
            case AnimConditionMode::IfNot: ok = v == 0; break;
            case AnimConditionMode::Greater: ok = v > c.threshold; break;
            case AnimConditionMode::Less: ok = v < c.threshold; break;
            // An exact comparison, which suits integers kept as floats.
            case AnimConditionMode::Equals: ok = v == c.threshold; break;
            case AnimConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

namespace {
bool ExitReached(const AnimState& s, float prev, float cur, float exitTime) {
    if (!s.loop) return cur >= exitTime;
    // Loops reach the exit time once per cycle.
    const float k = std::floor(cur - exitTime);
    return k >= 0 && exitTime + k > prev;
}
}  // namespace

// Takes the first transition in data order that passes and then stops, because the current state
// may have changed under the loop. The order of the list is thus its priority.
void Animator::TryTransitions(int layer, float prevTime) {
    LayerRun& run = m_layers[layer];
    const AnimLayer& data = m_ctrl->layers[layer];
    const AnimState& cur = data.states[run.current];
    for (const AnimTransition& t : data.transitions) {
        if (t.from >= 0 && t.from != run.current) continue;
        // A negative from means any state. Without this check, a bool that stays true would
        // restart its own target every frame.
        if (t.from < 0 && t.to == run.current && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && !ExitReached(cur, prevTime, run.time, t.exitTime)) continue;
        if (!ConditionsHold(t)) continue;
        // Only the transition taken uses up its triggers; one that fails leaves them set for later
        // frames. Clearing comes before the state change, so a trigger set again by an enter
        // behaviour survives.
        for (const AnimCondition& c : t.conditions)
            if (m_ctrl->parameters[c.parameter].type == AnimParamType::Trigger) m_params[c.parameter] = 0;
        if (t.to == run.current) {
            PlayState(layer, t.to, t.offset);  // a transition to itself restarts the state
        } else {
            StartFade(layer, t.to, t.duration, t.offset);
        }
        return;
    }
}

// Sends the events between two clock values and returns false if a receiver destroyed the animator
// or changed this layer's state. The start is left out unless inclusive: an event at 0.5 fires in
// the frame 0.4 to 0.5 and not again in 0.5 to 0.6.
bool Animator::FireEvents(int layer, int state, float from, float to, bool inclusive) {
    const AnimState& s = m_ctrl->layers[layer].states[state];
    // A clock running backwards fires nothing.
    if (s.events.empty() || to < from) return true;
    const unsigned gen = m_layers[layer].generation;
    const Ref<Animator> self(this);
    // A loop visits each cycle the step touches. From 0.9 to 2.1, k runs 0 to 2 and an event at
    // 0.5 fires once, at 1.5. Without a loop only cycle 0 counts, so nothing fires past the end.
    const int k0 = s.loop ? static_cast<int>(std::floor(from)) : 0;
    const int k1 = s.loop ? std::min(static_cast<int>(std::floor(to)), k0 + kMaxEventCycles) : 0;
    for (int k = k0; k <= k1; ++k)
        for (const AnimEvent& e : s.events) {
            const float x = static_cast<float>(k) + e.time;
            if (!(inclusive ? from <= x : from < x) || x > to) continue;
            GameObject& go = gameObject();
            if (go.Send(e.method, e.arg) == 0)
                WarnOnce("event:" + e.method, "Animation event '" + e.method + "' on '" + go.path() + "' has no receiver");
            // self is tested first, since the layers may only be read while the animator still
            // exists. Any remaining events belong to a state that is no longer playing and are
            // dropped.
            if (!self || m_layers[layer].generation != gen) return false;
        }
    return true;
}

void Animator::Advance(float dt) {
    EnsureController();
    // Reset before the early return, so a frame without a controller reports no motion.
    m_deltaPosition = Vec3(0);
    m_deltaYaw = 0;
    if (!m_ctrl || m_layers.empty()) return;
    dt *= m_speed;
    // Runs before the clocks move, so the motion comes from the states and fade as they stood at
    // the start of the frame. It reads layer 0, which the check above guarantees.
    ApplyRootMotion(dt);
    const Ref<Animator> self(this);
    for (int l = 0; l < layerCount(); ++l) {
        LayerRun& run = m_layers[l];
        if (run.current < 0) continue;
        const auto& states = m_ctrl->layers[l].states;
        const unsigned gen = run.generation;

        const int cur = run.current;
        const float curDt = dt * StateSpeed(states[cur]);
        const float prev = run.time;
        // Clocks count in cycles and not seconds: 0.5 s of a 2 s state adds 0.25.
        run.time += curDt / states[cur].length;
        // Taken and cleared before the events go out; a receiver may call Play, which sets the
        // flag for the new state, and clearing it afterwards would lose that state's first event.
        const bool fresh = run.fresh;
        run.fresh = false;
        // If only the state changed, the layer is done for this frame and the new state starts its
        // clock in the next one.
        if (!FireEvents(l, cur, prev, run.time, fresh)) {
            if (!self) return;
            continue;
        }
        for (auto& b : run.behaviours[cur]) b->OnStateUpdate(*this, Info(l, cur, run.time), l);
        if (!self) return;
        if (run.generation != gen) continue;

        // Both states run during a fade, with their own events and updates. Transitions are not
        // tried until it ends, so only Play or CrossFade calls can break into it.
        if (run.next >= 0) {
            const int nxt = run.next;
            const float nprev = run.nextTime;
            run.nextTime += dt * StateSpeed(states[nxt]) / states[nxt].length;
            const bool nfresh = run.nextFresh;
            run.nextFresh = false;
            if (!FireEvents(l, nxt, nprev, run.nextTime, nfresh)) {
                if (!self) return;
                continue;
            }
            for (auto& b : run.behaviours[nxt]) b->OnStateUpdate(*this, Info(l, nxt, run.nextTime), l);
            if (!self) return;
            if (run.generation != gen) continue;
            // The absolute value lets a fade move forward even when its source plays backwards.
            run.fade += std::abs(curDt);
            if (run.fade >= run.fadeLength) {
                // The target takes over with the clock it already has. It was entered when the
                // fade began and has fired its opening events, so there is no enter call here and
                // fresh stays false.
                ExitState(l, cur);
                run.current = nxt;
                run.time = run.nextTime;
                run.fresh = false;
                run.next = -1;
                run.fade = run.fadeLength = 0;
                ++run.generation;
            }
        } else {
            TryTransitions(l, prev);
        }
    }
    // Once for all layers, after their clocks and states have settled, since upper layers blend
    // over the lower ones.
    ApplyPose();
}

// Leaves the list empty for a state without a blend tree. Otherwise the weights are indexed by
// child, the same number a track keeps in its child field.
void Animator::BlendWeights(const AnimState& s, std::vector<float>& out) const {
    out.clear();
    if (!s.blend.active()) return;
    const float x = m_params[s.blend.parameterX];
    if (s.blend.type == AnimBlendTree::Type::Simple1D)
        s.blend.Weights(x, out);
    else
        s.blend.Weights(Vec2(x, m_params[s.blend.parameterY]), out);
}

// Gives the state's motion per second. In a blend state the children's weighted sum replaces the
// state's own values: forward speeds 2 and 4 at weights 0.25 and 0.75 give 3.5. The playback speed
// scales the result, so travel keeps pace with the clip.
void Animator::StateRoot(const AnimState& s, Vec3& velocity, float& turn) const {
    velocity = s.rootVelocity;
    turn = s.turnRate;
    if (s.blend.active()) {
        BlendWeights(s, m_weights);
        velocity = Vec3(0);
        turn = 0;
        for (std::size_t i = 0; i < m_weights.size(); ++i) {
            velocity += s.blend.children[i].rootVelocity * m_weights[i];
            turn += s.blend.children[i].turnRate * m_weights[i];
        }
    }
    velocity *= StateSpeed(s);
    turn *= StateSpeed(s);
}

std::vector<float> Animator::GetBlendWeights(int layer, std::string_view state) const {
    const_cast<Animator*>(this)->EnsureController();
    std::vector<float> out;
    if (!m_ctrl || layer < 0 || layer >= layerCount()) return out;
    const int i = m_ctrl->FindState(layer, state);
    if (i >= 0) BlendWeights(m_ctrl->layers[layer].states[i], out);
    return out;
}

// Only layer 0 moves the object; the others just add to the pose. During a fade the two motions
// mix linearly, so speeds 2 and 4 a quarter of the way through give 2.5.
void Animator::ApplyRootMotion(float dt) {
    const LayerRun& run = m_layers[0];
    if (run.current < 0) return;
    const auto& states = m_ctrl->layers[0].states;
    Vec3 velocity;
    float turn;
    StateRoot(states[run.current], velocity, turn);
    if (run.next >= 0 && run.fadeLength > 0) {
        Vec3 vb;
        float tb;
        StateRoot(states[run.next], vb, tb);
        const float f = std::clamp(run.fade / run.fadeLength, 0.0f, 1.0f);
        velocity += (vb - velocity) * f;
        turn += (tb - turn) * f;
    }
    Transform& t = transform();
    // Both deltas are recorded even when applyRootMotion is off and the object is not moved.
    m_deltaPosition = t.rotation() * (velocity * dt);
    m_deltaYaw = turn * dt;
    if (!applyRootMotion) return;
    // Multiplying on the left turns about the vertical axis, even if the object itself is tilted.
    if (m_deltaYaw != 0) t.SetRotation(glm::angleAxis(glm::radians(m_deltaYaw), Vec3(0, 1, 0)) * t.rotation());
    // A simulated body is steered by velocity so that collisions still hold
    // it; gravity keeps its vertical speed unless the state moves vertically.
    // Without gravity nothing else moves it up or down, so it holds its height.
    if (auto* body = GetComponent<Rigidbody>(); body && body->isActiveAndEnabled() && !body->isKinematic()) {
        // A body takes speed per second, so dt is not used here. m_speed must then be applied by
        // hand, because Advance had folded it into dt.
        Vec3 v = t.rotation() * (velocity * m_speed);
        if (velocity.y == 0) v.y = body->useGravity() ? body->velocity().y : 0.0f;
        body->SetVelocity(v);
        return;
    }
    if (m_deltaPosition != Vec3(0)) t.SetPosition(t.position() + m_deltaPosition);
}

void Animator::ApplyPose() {
    if (m_channels.empty()) return;
    // Every frame starts from the rest values, so a property that no playing state drives returns
    // to rest instead of keeping the last frame's value.
    for (Channel& ch : m_channels) ch.value = ch.rest;
    std::array<float, 4> mixed{};
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = m_layers[l];
        if (run.current < 0 || run.weight <= 0) continue;
        const auto& states = m_ctrl->layers[l].states;
        std::fill(m_hasCur.begin(), m_hasCur.end(), 0);
        std::fill(m_hasNext.begin(), m_hasNext.end(), 0);
        auto sample = [&](int state, float time, std::vector<std::array<float, 4>>& out, std::vector<char>& has,
                          std::vector<float>& acc) {
            const AnimState& s = states[state];
            // Wraps a loop, so 2.25 samples at 0.25; any other state holds its last pose once past
            // 1.
            const float u = s.loop ? Fraction(time) : std::clamp(time, 0.0f, 1.0f);
            if (!s.blend.active()) {
                for (std::size_t i = 0; i < s.tracks.size(); ++i) {
                    const int ch = m_trackChannel[l][state][i];
                    if (ch < 0) continue;
                    s.tracks[i].Sample(u, out[ch]);
                    has[ch] = 1;
                }
                return;
            }
            // A blend state: the children's tracks by their weights; where
            // some children lack a track, their share holds what lies below.
            BlendWeights(s, m_weights);
            std::fill(acc.begin(), acc.end(), 0.0f);
            std::array<float, 4> one{};
            for (std::size_t i = 0; i < s.tracks.size(); ++i) {
                const int ch = m_trackChannel[l][state][i];
                const int child = s.tracks[i].child;
                const float w = child >= 0 && child < static_cast<int>(m_weights.size()) ? m_weights[child] : 0.0f;
                if (ch < 0 || w <= 0) continue;
                s.tracks[i].Sample(u, one);
                // A running average: each child enters with its share of the weight so far.
                // Weights 0.5, 0.3 and 0.2 use factors 0.3 / 0.8 = 0.375 and then 0.2, which gives
                // back the original shares. Pairwise steps also let rotations go through slerp.
                if (acc[ch] <= 0) out[ch] = one;
                else AnimBlend(*m_channels[ch].property, out[ch], one, w / (acc[ch] + w), out[ch]);
                acc[ch] += w;
                has[ch] = 1;
            }
            // A total of 0.6 gives 60% sampled value and 40% of the value from below. The small
            // tolerance keeps rounding in a full sum from causing a needless blend.
            for (std::size_t c = 0; c < m_channels.size(); ++c)
                if (has[c] && acc[c] < 1 - 1e-6f) AnimBlend(*m_channels[c].property, m_channels[c].value, out[c], acc[c], out[c]);
        };
        sample(run.current, run.time, m_scratchCur, m_hasCur, m_accCur);
        const bool fading = run.next >= 0 && run.fadeLength > 0;
        const float f = fading ? std::clamp(run.fade / run.fadeLength, 0.0f, 1.0f) : 0.0f;
        if (fading) sample(run.next, run.nextTime, m_scratchNext, m_hasNext, m_accNext);
        for (std::size_t c = 0; c < m_channels.size(); ++c) {
            if (!m_hasCur[c] && !m_hasNext[c]) continue;
            Channel& ch = m_channels[c];
            // A state without a track for this channel holds what lies below the layer.
            const auto& a = m_hasCur[c] ? m_scratchCur[c] : ch.value;
            const auto& b = m_hasNext[c] ? m_scratchNext[c] : ch.value;
            // First the fade, then the layer's weight over the layers below. For a = 2, b = 6 and
            // f = 0.25 the mix is 3; at weight 0.5 over a value of 1 the channel ends at 2.
            // Without a fade f is 0 and b has no effect.
            AnimBlend(*ch.property, a, b, f, mixed);
            AnimBlend(*ch.property, ch.value, mixed, std::clamp(run.weight, 0.0f, 1.0f), ch.value);
        }
    }
    for (Channel& ch : m_channels) {
        // The target may have been destroyed since Bind.
        GameObject* go = ch.target.get();
        if (!go) continue;
        // An unchanged value is not written again, so something else may set the property and keep
        // it until the animated value next changes.
        if (ch.hasWritten && ch.written == ch.value) continue;
        ch.property->set(*go, ch.value);
        ch.written = ch.value;
        ch.hasWritten = true;
    }
}

// ---- the Animate step ---------------------------------------------------------------

AnimatorSystem::AnimatorSystem(World& world) : m_world(world) {
    m_hook = world.AddHook(FrameStep::Animate, [this] { Step(); }, 0);
}

// The hook holds a pointer to this system, so it must go before the system does.
AnimatorSystem::~AnimatorSystem() { m_world.RemoveHook(m_hook); }

// Callbacks may create or destroy animators while this runs. Indexing and rereading the size hold
// up if the list grows, and dead entries are erased only after the loop, so that none shifts under
// it.
void AnimatorSystem::Step() {
    const float dt = m_world.time().deltaTime;
    for (std::size_t i = 0; i < m_animators.size(); ++i) {
        Animator* a = m_animators[i].get();
        if (a && a->isActiveAndEnabled() && !a->isDestroying()) a->Advance(dt);
    }
    std::erase_if(m_animators, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace eng
