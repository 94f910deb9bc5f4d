#pragma once
// Padding of a widget layout: left, right, top, bottom in canvas units.
#include "engine/core/Registry.h"

namespace eng {

struct WidgetPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

template <> struct FieldCodec<WidgetPadding> {
    static bool Read(const nlohmann::json& j, WidgetPadding& v, LoadContext&) {
        float f[4];
        if (!ReadFloats(j, f, 4)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json Write(const WidgetPadding& v, SaveContext&) { return {v.left, v.right, v.top, v.bottom}; }
};

}  // namespace eng
