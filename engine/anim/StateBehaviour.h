#pragma once
// Hooks attached to animator states by name in controller data. Each
// animator makes its own instance per state that lists the behaviour.
//
//   class VaultState : public eng::StateBehaviour {};
//   ENG_STATE_BEHAVIOUR(VaultState);
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Animator;
struct AnimatorStateInfo;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int layer) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int layer) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int layer) {}
};

class StateBehaviours {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    static void Register(std::string name, Factory factory);
    static bool Has(std::string_view name);
    static std::unique_ptr<StateBehaviour> Create(std::string_view name);
};

template <class T>
struct StateBehaviourRegistrar {
    explicit StateBehaviourRegistrar(const char* name) {
        StateBehaviours::Register(name, [] { return std::unique_ptr<StateBehaviour>(std::make_unique<T>()); });
    }
};

}  // namespace eng

#define ENG_STATE_BEHAVIOUR(T) static const ::eng::StateBehaviourRegistrar<T> eng_state_behaviour_##T{#T}
