#pragma once
// GLSL sources compiled into the binary (from content/shaders).
#include <string_view>

namespace eng::shaders {
// The text of a shader file by name ("lit.frag"); empty when unknown.
std::string_view Source(std::string_view name);
}  // namespace eng::shaders
