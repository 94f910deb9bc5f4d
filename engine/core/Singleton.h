#pragma once
// The two singleton kinds of the game.
//  - LazySingleton<T>: made in the current world on first use; no engine callbacks.
//  - SceneSingleton<T>: the only T in the loaded scenes, cached by Ref and
//    found again when gone; when none, one log line and null.
#include "engine/core/Log.h"
#include "engine/core/ComponentType.h"
#include "engine/core/World.h"

#include <string>

namespace eng {

template <class T>
class LazySingleton {
public:
    static T& inst() { return World::current().Service<T>(); }
};

template <class T>
class SceneSingleton {
public:
    static T* inst() {
        World& w = World::current();
        Ref<T>& slot = w.SingletonSlot<T>();
        if (T* p = slot.get()) return p;
        T* found = w.FindObjectOfType<T>();
        if (!found) {
            const std::string n = ComponentType::Of<T>().name;
            Log("Could not locate a " + n + " object. You have to have exactly one " + n + " in the scene.");
            return nullptr;
        }
        slot = found;
        return found;
    }
    // Same lookup without the log line.
    static T* find() {
        World& w = World::current();
        Ref<T>& slot = w.SingletonSlot<T>();
        if (T* p = slot.get()) return p;
        T* found = w.FindObjectOfType<T>();
        if (found) slot = found;
        return found;
    }
};

}  // namespace eng
