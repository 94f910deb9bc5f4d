#pragma once
// A marker on viewport objects; no fields, no behaviour.
#include "engine/core/Component.h"

class ViewportNode : public eng::Component {};
