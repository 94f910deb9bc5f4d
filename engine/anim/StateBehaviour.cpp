/*
 * Keeps one process-wide table from behaviour name to factory, filled by the registrars and
 * consulted whenever an instance is made by name.
 */
#include "engine/anim/StateBehaviour.h"

#include <map>

namespace eng {

namespace {
// Built on first call, so registrars running during static initialisation in other source files
// never find it unconstructed.
std::map<std::string, StateBehaviours::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateBehaviours::Factory, std::less<>> map;
    return map;
}
}  // namespace

// Registering a name again replaces its factory.
void StateBehaviours::Register(std::string name, Factory factory) { Factories()[std::move(name)] = std::move(factory); }

bool StateBehaviours::Has(std::string_view name) { return Factories().find(name) != Factories().end(); }

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

}  // namespace eng
