#pragma once
// Private bookkeeping of a World (objects, callback lists, queues).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <deque>
#include <exception>
#include <string>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

struct World::Internal {
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<Seq> deadSeqs;

    std::deque<Ref<Component>> startQueue;
    // Components that override a callback, in creation order. Entries of
    // destroyed components are skipped and compacted before memory is freed.
    std::vector<Component*> fixed, update, late, gui, pause;
    std::vector<Ref<Component>> seqHosts;

    struct Delayed {
        Ref<Object> object;
        double at;
    };
    std::vector<Delayed> delayed;
    std::vector<Ref<Object>> pending;
    std::uint64_t nextId = 1;
    std::uint64_t poseCounter = 0;
    bool anyDead = false;
    // Rises whenever what the finds walk changes: objects linked into or out
    // of a scene, reordered, (de)activated, components added or removed,
    // scenes loaded or unloaded. The finds by type keep their answer until then.
    std::uint64_t structure = 0;
    struct TypeFind {
        std::uint64_t stamp = ~std::uint64_t{0};
        std::vector<void*> found;  // each already cast to the type asked for
    };
    std::unordered_map<std::type_index, TypeFind> typeFinds[2];  // [includeInactive]
    void TouchStructure() { ++structure; }

    void Register(Component* c);
    void Compact();
};

// Runs a callback, logging instead of letting an exception through the frame.
template <class Fn>
void Guarded(const Component* c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(std::string(what) + " of " + (c ? c->type().name : std::string("?")) + " on '" +
                 (c ? c->gameObject().path() : std::string()) + "' threw: " + e.what());
    } catch (...) {
        LogError(std::string(what) + " threw an unknown exception");
    }
}

}  // namespace eng
