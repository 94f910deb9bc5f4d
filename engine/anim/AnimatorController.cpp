/*
 * Turns animator controller JSON into the runtime model and answers the queries made on that
 * model: track sampling, blend weights and lookups by name or hash. FromJson reads parameters
 * first, then each layer's states, and only then its transitions, because later parts are resolved
 * to indices into the earlier ones. Bad entries are reported through the warn callback and dropped
 * or given a fallback, so loading goes on with the rest. The readers also sort keys, blend
 * children and events, and the sampling code relies on that order. AnimatorControllers::Load keeps
 * a cache by name in front of the data directory and the resources.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/MotionHash.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace eng {

using nlohmann::json;

// ---- sampling -------------------------------------------------------------------

void AnimTrack::Sample(float u, std::span<float> out) const {
    // The binding is dereferenced before the keys are checked, so it must be set even for a track
    // without keys. With no keys, out is left as the caller passed it. Otherwise exactly n floats
    // are written, so out needs room for that many.
    const int n = binding->size;
    if (keys.empty()) return;
    // Times at or before the first key hold its value, and the check further down does the same
    // for the last key. The two together guarantee that the search below finds a key with a
    // neighbour before it.
    if (u <= keys.front().time || keys.size() == 1) {
        std::copy_n(keys.front().value.begin(), n, out.begin());
        return;
    }
    if (u >= keys.back().time) {
        std::copy_n(keys.back().value.begin(), n, out.begin());
        return;
    }
    // Finds the first key strictly later than u, so lo is the last key at or before it. With keys
    // at 0.2 and 0.6, u = 0.3 gives t = 0.1 / 0.4 = 0.25. Two inner keys sharing a time make a
    // step: just before it the first is blended toward, and from that time on the second is the
    // starting point.
    auto hi = std::upper_bound(keys.begin(), keys.end(), u, [](float t, const AnimKey& k) { return t < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    const float t = span > 0 ? (u - lo->time) / span : 1.0f;
    // Blending goes through the binding and is not done per float here, because rotation keys hold
    // quaternions.
    AnimBlend(*binding, lo->value, hi->value, t, out);
}

// ---- blend-tree weights ------------------------------------------------------------

void AnimBlendTree::Weights(float x, std::vector<float>& out) const {
    // Clears whatever the vector held, so the branches below set only the children that take part.
    // Children must be in ascending threshold order, which ReadBlendTree establishes for 1D trees.
    out.assign(children.size(), 0.0f);
    if (children.empty()) return;
    if (x <= children.front().threshold) {
        out.front() = 1;
        return;
    }
    if (x >= children.back().threshold) {
        out.back() = 1;
        return;
    }
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        const float a = children[i].threshold, b = children[i + 1].threshold;
        // With thresholds 0, 2 and 6, x = 3 falls in the second interval: t = (3 - 2) / 4 = 0.25,
        // so child 1 gets 0.75 and child 2 gets 0.25. An x exactly on an inner threshold is caught
        // by the interval ending there and gives that child the full weight.
        if (x >= a && x <= b) {
            const float t = b > a ? (x - a) / (b - a) : 1.0f;
            out[i] = 1 - t;
            out[i + 1] = t;
            return;
        }
    }
}

// Gradient bands: each child's influence falls linearly toward every other
// child; the smallest of those is its raw weight. Exact at each child, linear
// along the line between two neighbours.
void AnimBlendTree::Weights(Vec2 p, std::vector<float>& out) const {
    const std::size_t n = children.size();
    out.assign(n, 0.0f);
    if (n == 0) return;
    if (n == 1) {
        out[0] = 1;
        return;
    }
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 pi = children[i].position;
        float w = 1;
        // The weight can only shrink, so the loop stops once it reaches zero or less.
        for (std::size_t j = 0; j < n && w > 0; ++j) {
            if (j == i) continue;
            const Vec2 d = children[j].position - pi;
            const float len2 = glm::dot(d, d);
            // Two children at the same position have no direction between them and would divide by
            // zero. Skipping the pair gives both the same raw weight, so they share the influence.
            if (len2 <= 0) continue;
            // The quotient is how far p lies along the way from child i to child j, 0 at i and 1
            // at j. For children at (0, 0) and (1, 0) and p = (0.25, 0), child 0 gets 1 - 0.25 =
            // 0.75 and child 1 gets 1 - 0.75 = 0.25.
            w = std::min(w, 1 - glm::dot(p - pi, d) / len2);
        }
        out[i] = std::max(w, 0.0f);
        total += out[i];
    }
    // Raw weights need not add up to 1. With children at (0, 0), (1, 0) and (0, 1) and p = (0.5,
    // 0.5), each has a raw weight of 0.5, the total is 1.5, and each ends at one third.
    if (total > 0) {
        for (float& w : out) w /= total;
        return;
    }
    // Outside every band: the nearest child.
    std::size_t best = 0;
    // The strict comparison leaves a tie with the child of the lower index.
    for (std::size_t i = 1; i < n; ++i)
        if (glm::length(p - children[i].position) < glm::length(p - children[best].position)) best = i;
    out[best] = 1;
}

// ---- lookups --------------------------------------------------------------------

int AnimatorController::FindParameter(std::string_view n) const {
    // A linear search that returns the index used by conditions, blend trees and speed parameters,
    // or -1. FromJson refuses a second parameter of the same name, so there is at most one match
    // in a controller it read.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

// Accepts a full path, a path or a short name. All states are tried on one field before the next
// field is looked at, so a short name can't hide another state's full path. A state named "Run"
// with path "Move.Run" in layer "Base" is found as "Base.Move.Run", "Move.Run" or "Run". If
// several states share a short name, the first declared wins.
int AnimatorController::FindState(int layer, std::string_view n) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (auto field : {&AnimState::fullPath, &AnimState::path, &AnimState::name})
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].*field == n) return static_cast<int>(i);
    return -1;
}

// The same precedence as the lookup by name: a full-path match anywhere in the layer beats a
// short-name match, hence two separate passes. The plain path has no hash of its own here.
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == hash) return static_cast<int>(i);
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].shortNameHash == hash) return static_cast<int>(i);
    return -1;
}

// ---- reading --------------------------------------------------------------------

namespace {

// This reader and the ones below treat a value of the wrong type like a missing one and give the
// fallback without a warning. Find on a JSON value that is not an object also yields end, so a
// stray number in a list of objects reads as an entry with no fields.
float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
bool Flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// All or nothing: anything but exactly three numbers gives nullopt, so a caller never sees a
// partly filled vector.
std::optional<Vec3> ReadVec3(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return std::nullopt;
    for (auto& e : *it)
        if (!e.is_number()) return std::nullopt;
    return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

std::optional<AnimParamType> ParamType(const std::string& s) {
    if (s == "float") return AnimParamType::Float;
    if (s == "int") return AnimParamType::Int;
    if (s == "bool") return AnimParamType::Bool;
    if (s == "trigger") return AnimParamType::Trigger;
    return std::nullopt;
}

std::optional<AnimConditionMode> ConditionMode(const std::string& s) {
    if (s == "if") return AnimConditionMode::If;
    if (s == "ifNot") return AnimConditionMode::IfNot;
    if (s == "greater") return AnimConditionMode::Greater;
    if (s == "less") return AnimConditionMode::Less;
    if (s == "equals") return AnimConditionMode::Equals;
    if (s == "notEqual") return AnimConditionMode::NotEqual;
    return std::nullopt;
}

// Integers are tested before numbers in general because is_number holds for them too. So 3 is
// passed as an int and 3.0 as a float. A missing or null argument, an array or an object gives an
// empty argument.
MethodArg EventArg(const json& j) {
    auto it = j.find("arg");
    if (it == j.end() || it->is_null()) return {};
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_number()) return it->get<float>();
    if (it->is_string()) return it->get<std::string>();
    return {};
}

// Returns false after a warning when the track can't be used. The track may be partly filled by
// then, so callers must keep it only on true.
bool ReadTrack(const json& j, AnimTrack& track, const std::string& where, const AnimatorController::Warn& warn) {
    track.target = Text(j, "target");
    track.property = Text(j, "property");
    track.binding = AnimProperties::Find(track.property);
    if (!track.binding) {
        warn(where + ": unknown track property '" + track.property + "', track ignored");
        return false;
    }
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        warn(where + ": track '" + track.property + "' has no keys, ignored");
        return false;
    }
    const bool rotation = track.binding->kind == AnimValueKind::Rotation;
    // Rotations are written in the file as three Euler angles but stored as a four-float
    // quaternion, so their count is not taken from the binding's size.
    const std::size_t want = rotation ? 3 : static_cast<std::size_t>(track.binding->size);
    for (auto& k : *keys) {
        AnimKey key;
        key.time = Num(k, "t", 0);
        auto v = k.find("v");
        std::vector<float> values;
        if (v != k.end() && v->is_number()) values.push_back(v->get<float>());
        else if (v != k.end() && v->is_array())
            for (auto& e : *v)
                if (e.is_number()) values.push_back(e.get<float>());
        // Entries that are not numbers were left out above, so they show up here as a wrong count.
        // A single bad key rejects the whole track, not just that key.
        if (values.size() != want) {
            warn(where + ": track '" + track.property + "' needs " + std::to_string(want) + " values per key, ignored");
            return false;
        }
        if (rotation) {
            // Converted once at load, so sampling works on quaternions. The components are stored
            // with w first, and readers of the key must keep to that order.
            const Quat q = AnimEulerToQuat(Vec3(values[0], values[1], values[2]));
            key.value = {q.w, q.x, q.y, q.z};
        } else {
            std::copy(values.begin(), values.end(), key.value.begin());
        }
        track.keys.push_back(key);
    }
    // Sample searches by time and needs ascending keys. The sort is stable so that keys with equal
    // times keep their order in the file, which decides the direction of a step.
    std::stable_sort(track.keys.begin(), track.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return true;
}

// Gives -1 both for an unknown name and for a parameter of another type, so the caller needs one
// check for either case.
int FloatParameter(const AnimatorController& c, const std::string& name) {
    const int i = c.FindParameter(name);
    return i >= 0 && c.parameters[i].type == AnimParamType::Float ? i : -1;
}

void ReadBlendTree(const json& j, AnimState& s, const AnimatorController& c, const AnimatorController::Warn& warn) {
    const std::string where = "state '" + s.fullPath + "'";
    const std::string type = Text(j, "type");
    AnimBlendTree& tree = s.blend;
    if (type == "1d") {
        tree.type = AnimBlendTree::Type::Simple1D;
        tree.parameterX = FloatParameter(c, Text(j, "parameter"));
    } else if (type == "2d") {
        tree.type = AnimBlendTree::Type::Freeform2D;
        auto ps = j.find("parameters");
        if (ps != j.end() && ps->is_array() && ps->size() == 2 && (*ps)[0].is_string() && (*ps)[1].is_string()) {
            tree.parameterX = FloatParameter(c, (*ps)[0].get<std::string>());
            tree.parameterY = FloatParameter(c, (*ps)[1].get<std::string>());
        }
    } else {
        warn(where + ": unknown blend tree type '" + type + "', blend ignored");
        return;
    }
    if (tree.parameterX < 0 || (tree.type == AnimBlendTree::Type::Freeform2D && tree.parameterY < 0)) {
        warn(where + ": blend tree parameters must be float parameters, blend ignored");
        // Undoes the type and parameters already set, so a rejected blend leaves the state with a
        // default tree and not a half-read one.
        tree = AnimBlendTree{};
        return;
    }
    // Keeps each child together with its tracks until the order is final, since sorting the
    // children alone would separate them from their tracks.
    struct Read {
        AnimBlendChild child;
        std::vector<AnimTrack> tracks;
    };
    std::vector<Read> read;
    if (auto cs = j.find("children"); cs != j.end() && cs->is_array())
        for (auto& cj : *cs) {
            Read r;
            r.child.threshold = Num(cj, "threshold", 0);
            if (auto pos = cj.find("position"); pos != cj.end() && pos->is_array() && pos->size() == 2 &&
                                                 (*pos)[0].is_number() && (*pos)[1].is_number())
                r.child.position = Vec2((*pos)[0].get<float>(), (*pos)[1].get<float>());
            else if (tree.type == AnimBlendTree::Type::Freeform2D)
                warn(where + ": a 2D blend child needs a position [x, y]; (0, 0) used");
            r.child.rootVelocity = ReadVec3(cj, "rootVelocity").value_or(Vec3(0));
            r.child.turnRate = Num(cj, "turnRate", 0);
            if (auto tracks = cj.find("tracks"); tracks != cj.end() && tracks->is_array())
                for (auto& t : *tracks) {
                    AnimTrack track;
                    if (ReadTrack(t, track, where + " blend child", warn)) r.tracks.push_back(std::move(track));
                }
            read.push_back(std::move(r));
        }
    if (read.empty()) {
        warn(where + ": blend tree without children, blend ignored");
        tree = AnimBlendTree{};
        return;
    }
    // The 1D weights search neighbouring thresholds, so order matters there. 2D weights compare
    // every pair, and those children stay in file order.
    if (tree.type == AnimBlendTree::Type::Simple1D)
        std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.child.threshold < b.child.threshold; });
    // Child indices are given out only after sorting. Children declared with thresholds 6 and 0
    // end up as indices 1 and 0, and their tracks carry those numbers. The tracks of all children
    // land in the state's one list, told apart by this index.
    for (std::size_t i = 0; i < read.size(); ++i) {
        tree.children.push_back(read[i].child);
        for (AnimTrack& t : read[i].tracks) {
            t.child = static_cast<int>(i);
            s.tracks.push_back(std::move(t));
        }
    }
}

// The controller's parameters must already be complete, because the speed parameter and blend
// parameters are looked up here. The name is not checked; FromJson drops a nameless state after
// this returns.
void ReadState(const json& j, AnimState& s, const AnimatorController& c, const std::string& layerName,
               const AnimatorController::Warn& warn) {
    s.name = Text(j, "name");
    s.path = Text(j, "path");
    if (s.path.empty()) s.path = s.name;
    // Built before anything else is read because the warnings below and in ReadBlendTree quote it.
    s.fullPath = layerName + "." + s.path;
    auto hash = j.find("hash");
    // An integer hash in the file takes precedence over the computed one. The short-name hash is
    // always computed.
    s.fullPathHash = hash != j.end() && hash->is_number_integer() ? hash->get<int>() : MotionHash(s.fullPath);
    s.shortNameHash = MotionHash(s.name);
    s.length = Num(j, "length", 1);
    // A zero or negative length is replaced, so later code can divide a state's time by its
    // length.
    if (!(s.length > 0)) {
        warn("state '" + s.fullPath + "': length must be positive, 1 used");
        s.length = 1;
    }
    s.loop = Flag(j, "loop", false);
    s.speed = Num(j, "speed", 1);
    if (auto sp = Text(j, "speedParameter"); !sp.empty()) {
        s.speedParameter = c.FindParameter(sp);
        if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimParamType::Float) {
            warn("state '" + s.fullPath + "': speed parameter '" + sp + "' is not a float parameter, ignored");
            s.speedParameter = -1;
        }
    }
    s.rootVelocity = ReadVec3(j, "rootVelocity").value_or(Vec3(0));
    s.turnRate = Num(j, "turnRate", 0);
    if (auto tree = j.find("blendTree"); tree != j.end() && tree->is_object()) {
        ReadBlendTree(*tree, s, c, warn);
        if (j.contains("tracks"))
            warn("state '" + s.fullPath + "': a blend state takes its tracks from its children; its own ignored");
    } else if (auto tracks = j.find("tracks"); tracks != j.end() && tracks->is_array()) {
        for (auto& t : *tracks) {
            AnimTrack track;
            if (ReadTrack(t, track, "state '" + s.fullPath + "'", warn)) s.tracks.push_back(std::move(track));
        }
    }
    if (auto events = j.find("events"); events != j.end() && events->is_array())
        for (auto& e : *events) {
            AnimEvent ev{Num(e, "time", 0), Text(e, "method"), EventArg(e)};
            if (ev.method.empty()) {
                warn("state '" + s.fullPath + "': event without a method, ignored");
                continue;
            }
            s.events.push_back(std::move(ev));
        }
    // Events at the same time keep the order in which they were declared.
    std::stable_sort(s.events.begin(), s.events.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    if (auto bs = j.find("behaviours"); bs != j.end() && bs->is_array())
        for (auto& b : *bs) {
            const std::string n = b.is_string() ? b.get<std::string>() : std::string();
            // Only the name is stored, but it is checked against the registered behaviours now. A
            // behaviour must therefore be registered before the controller is read, or the state
            // loses it.
            if (!StateBehaviours::Has(n)) {
                warn("state '" + s.fullPath + "': unknown behaviour '" + n + "', ignored");
                continue;
            }
            s.behaviours.push_back(n);
        }
}

// The layer must already be in the controller with all its states, since both ends are resolved
// through FindState. False means the transition must be dropped. An empty "to" matches no state
// and is dropped the same way.
bool ReadTransition(const json& j, AnimTransition& t, const AnimatorController& c, int layer,
                    const AnimatorController::Warn& warn) {
    const std::string from = Text(j, "from");
    const std::string to = Text(j, "to");
    const std::string what = "transition '" + (from.empty() ? std::string("*") : from) + "' -> '" + to + "' in layer '" +
                             c.layers[layer].name + "'";
    // An absent source or "*" leaves the source index alone; FromJson counts a negative one as any
    // state.
    if (!from.empty() && from != "*") {
        t.from = c.FindState(layer, std::string_view(from));
        if (t.from < 0) {
            warn(what + ": unknown state '" + from + "', ignored");
            return false;
        }
    }
    t.to = c.FindState(layer, std::string_view(to));
    if (t.to < 0) {
        warn(what + ": unknown state '" + to + "', ignored");
        return false;
    }
    // The flag is kept apart from the value, so an exit time of 0 differs from having none.
    if (auto e = j.find("exitTime"); e != j.end() && e->is_number()) {
        t.hasExitTime = true;
        t.exitTime = e->get<float>();
    }
    t.duration = std::max(0.0f, Num(j, "duration", 0));
    t.offset = Num(j, "offset", 0);
    t.canTransitionToSelf = Flag(j, "canTransitionToSelf", false);
    if (auto conds = j.find("conditions"); conds != j.end() && conds->is_array())
        for (auto& cj : *conds) {
            AnimCondition cond;
            const std::string p = Text(cj, "param");
            cond.parameter = c.FindParameter(p);
            if (cond.parameter < 0) {
                // Dropping only the condition would let the transition fire freely.
                warn(what + ": unknown parameter '" + p + "', ignored");
                return false;
            }
            const AnimParamType type = c.parameters[cond.parameter].type;
            const std::string m = Text(cj, "mode");
            // A condition without a mode means "if", which suits bools and triggers. For a float
            // or int parameter it then fails the check below, so those need an explicit mode.
            auto mode = m.empty() ? std::optional<AnimConditionMode>(AnimConditionMode::If) : ConditionMode(m);
            if (!mode) {
                warn(what + ": unknown condition mode '" + m + "', ignored");
                return false;
            }
            cond.mode = *mode;
            cond.threshold = Num(cj, "value", 0);
            // What remains allowed: "if" for triggers; "if" and "ifNot" for bools; "greater" and
            // "less" for floats; those two plus "equals" and "notEqual" for ints. A mismatch drops
            // the whole transition, for the same reason as an unknown parameter.
            if ((type == AnimParamType::Trigger && cond.mode != AnimConditionMode::If) ||
                (type == AnimParamType::Bool && cond.mode != AnimConditionMode::If && cond.mode != AnimConditionMode::IfNot) ||
                (type == AnimParamType::Float && (cond.mode == AnimConditionMode::If || cond.mode == AnimConditionMode::IfNot ||
                                                  cond.mode == AnimConditionMode::Equals || cond.mode == AnimConditionMode::NotEqual)) ||
                (type == AnimParamType::Int && (cond.mode == AnimConditionMode::If || cond.mode == AnimConditionMode::IfNot))) {
                warn(what + ": mode '" + m + "' does not fit parameter '" + p + "', ignored");
                return false;
            }
            t.conditions.push_back(cond);
        }
    return true;
}

}  // namespace

// Never returns null: a document that is not an object gives a controller with just its name, and
// bad parts inside an object are skipped with a warning.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, std::string name, const Warn& warn) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    if (!j.is_object()) {
        warn("animator controller '" + c->name + "' is not a JSON object");
        return c;
    }
    if (auto ps = j.find("parameters"); ps != j.end() && ps->is_array())
        for (auto& pj : *ps) {
            AnimParameter p;
            p.name = Text(pj, "name");
            auto type = ParamType(Text(pj, "type"));
            if (p.name.empty() || !type) {
                warn("parameter '" + p.name + "': unknown type '" + Text(pj, "type") + "', ignored");
                continue;
            }
            // Later references go by name and would reach only the first entry, so a second one is
            // not stored.
            if (c->FindParameter(p.name) >= 0) {
                warn("parameter '" + p.name + "' declared twice, the first kept");
                continue;
            }
            p.type = *type;
            if (auto d = pj.find("default"); d != pj.end()) {
                if (d->is_boolean()) p.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else if (d->is_number()) p.defaultValue = d->get<float>();
            }
            // Defaults of every kind are held as floats and brought to a value the type can have.
            // An int default of 2.7 becomes 2 and -2.7 becomes -2, while any nonzero number for a
            // bool or trigger becomes 1.
            if (p.type == AnimParamType::Int) p.defaultValue = static_cast<float>(static_cast<int>(p.defaultValue));
            if (p.type == AnimParamType::Bool || p.type == AnimParamType::Trigger) p.defaultValue = p.defaultValue != 0 ? 1.0f : 0.0f;
            c->parameters.push_back(std::move(p));
        }
    if (auto ls = j.find("layers"); ls != j.end() && ls->is_array())
        for (auto& lj : *ls) {
            AnimLayer layer;
            layer.name = Text(lj, "name");
            layer.defaultWeight = Num(lj, "weight", 1);
            if (auto ss = lj.find("states"); ss != lj.end() && ss->is_array())
                for (auto& sj : *ss) {
                    AnimState s;
                    ReadState(sj, s, *c, layer.name, warn);
                    if (s.name.empty()) {
                        warn("layer '" + layer.name + "': state without a name, ignored");
                        continue;
                    }
                    layer.states.push_back(std::move(s));
                }
            // The layer goes into the controller before its default state and transitions are
            // read, because both are looked up through the controller by layer index. The
            // reference l is taken after the push and holds only until the next layer is added.
            c->layers.push_back(std::move(layer));
            const int li = static_cast<int>(c->layers.size()) - 1;
            AnimLayer& l = c->layers.back();
            if (auto d = Text(lj, "defaultState"); !d.empty()) {
                l.defaultState = c->FindState(li, std::string_view(d));
                if (l.defaultState < 0) {
                    warn("layer '" + l.name + "': unknown default state '" + d + "', the first state used");
                    l.defaultState = 0;
                }
            }
            if (auto ts = lj.find("transitions"); ts != lj.end() && ts->is_array())
                for (auto& tj : *ts) {
                    AnimTransition t;
                    if (ReadTransition(tj, t, *c, li, warn)) l.transitions.push_back(std::move(t));
                }
            // Any-state transitions are tried first, each group in declaration order.
            std::stable_partition(l.transitions.begin(), l.transitions.end(), [](const AnimTransition& t) { return t.from < 0; });
        }
    return c;
}

// ---- loading --------------------------------------------------------------------

namespace {

// Null comes back only when there is no parsed asset. Problems inside the JSON are logged as
// warnings under the controller's name and still give a usable object.
std::shared_ptr<AnimatorController> FromAsset(const std::shared_ptr<JsonAsset>& asset, const std::string& error,
                                              const std::string& name, World& world) {
    if (!asset) {
        world.log().Write(LogLevel::Error, "Animator controller '" + name + "' could not be read: " + error);
        return nullptr;
    }
    auto c = AnimatorController::FromJson(asset->json(), name, [&](const std::string& m) {
        world.log().Write(LogLevel::Warning, "Animator controller '" + name + "': " + m);
    });
    c->SetPath(name);
    return c;
}

// Controllers may also live among the resources as JSON files of kind "animator".
const bool kLoaderRegistered = [] {
    // Registration is a side effect of initialising the constant. Controllers loaded this way take
    // the resource path as their name.
    Resources::RegisterLoader<AnimatorController>({".json"}, "animator", [](const ResourceFile& f, World& w) -> std::shared_ptr<Resource> {
        return FromAsset(f.json, f.jsonError, f.path, w);
    });
    return true;
}();

// Accepts relative names made of parts separated by '/', such as "enemies/boss". A leading slash,
// a backslash, an empty part, "." and ".." are refused.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The comparison includes the end of the name, so "a/" gets one more round with an empty part
    // and is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllers::Load(std::string_view name) {
    (void)kLoaderRegistered;
    const std::string key(name);
    // The cache is asked before the name is checked, so a controller registered through Add is
    // found whatever its name looks like.
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    if (!SafeName(name)) {
        m_world.log().Write(LogLevel::Error, "Animator controller name '" + key + "' is not a plain data path");
        return nullptr;
    }
    std::shared_ptr<const AnimatorController> c;
    const std::string file = m_world.dataDir() + "/animators/" + key + ".json";
    std::error_code ec;
    // A file in the data directory wins over a resource of the same name. If that file exists but
    // can't be parsed, the resources are not tried and the load fails. The error_code overload
    // reports file system errors as false instead of throwing.
    if (std::filesystem::is_regular_file(file, ec)) {
        std::string error;
        auto asset = Resources::ParseJsonFile(file, &error);
        c = FromAsset(asset, error, key, m_world);
    } else {
        c = m_world.resources().TryLoad<AnimatorController>(key);
    }
    // Failures are not cached, so a later call tries again and logs again.
    if (!c) {
        m_world.log().Write(LogLevel::Error, "Animator controller '" + key + "' not found");
        return nullptr;
    }
    m_cache[key] = c;
    return c;
}

// Replaces an entry already cached under that name. Holders of the earlier controller keep it
// alive through their own shared pointer, and only later loads see the new one.
void AnimatorControllers::Add(std::string name, std::shared_ptr<const AnimatorController> controller) {
    m_cache[std::move(name)] = std::move(controller);
}

}  // namespace eng
