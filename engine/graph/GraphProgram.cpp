/*
 * Builds graph programs and keeps them in one table keyed by name. Register fills a fresh program
 * through its build function, which calls State and Variable, and then stores it; Find hands out a
 * plain pointer into that table.
 */
#include "engine/graph/GraphProgram.h"

#include <map>

namespace eng {

std::string_view TypeName(GraphValueType t) {
    switch (t) {
        case GraphValueType::Float: return "float";
        case GraphValueType::Int: return "int";
        case GraphValueType::Bool: return "bool";
        case GraphValueType::Vector: return "vector";
        case GraphValueType::Object: return "object";
        case GraphValueType::String: return "string";
    }
    return "?";
}

GraphProgram::StateBuilder GraphProgram::State(std::string name) {
    m_states.push_back(GraphState{std::move(name), {}, {}, {}});
    return StateBuilder(*this, m_states.size() - 1);
}

GraphProgram& GraphProgram::Variable(std::string name, GraphValue defaultValue) {
    // Declaring a name again replaces its default in place, so names stay unique and keep their
    // first position.
    for (auto& v : m_variables)
        if (v.name == name) {
            v.value = std::move(defaultValue);
            return *this;
        }
    m_variables.push_back({std::move(name), std::move(defaultValue)});
    return *this;
}

// State names are not checked for duplicates; the first match wins.
int GraphProgram::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
std::map<std::string, std::unique_ptr<GraphProgram>, std::less<>>& Programs() {
    // Built on first call, so static registrars in other source files can use it whatever the
    // initialisation order.
    static std::map<std::string, std::unique_ptr<GraphProgram>, std::less<>> map;
    return map;
}
}  // namespace

void GraphPrograms::Register(std::string name, Build build) {
    auto program = std::make_unique<GraphProgram>();
    program->m_name = name;
    build(*program);
    // Registering a name again destroys the earlier program, which ends the life of pointers Find
    // gave for it.
    Programs()[std::move(name)] = std::move(program);
}

const GraphProgram* GraphPrograms::Find(std::string_view name) {
    auto it = Programs().find(name);
    return it == Programs().end() ? nullptr : it->second.get();
}

}  // namespace eng
