/*
 * Defines the value, kind and named-variable types used by graph programs and running graphs.
 */
#pragma once
// Values a graph variable holds.
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <string>
#include <string_view>
#include <variant>

namespace eng {

class GameObject;

// Order matches GraphValueType.
using GraphValue = std::variant<float, int, bool, Vec3, Ref<GameObject>, std::string>;
enum class GraphValueType { Float, Int, Bool, Vector, Object, String };

// The cast holds only while both orders agree: a Vec3 has index 3, which is Vector.
inline GraphValueType TypeOf(const GraphValue& v) { return static_cast<GraphValueType>(v.index()); }
std::string_view TypeName(GraphValueType t);

struct GraphVariable {
    std::string name;
    GraphValue value;
};

}  // namespace eng
