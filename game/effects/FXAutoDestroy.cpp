#include "game/effects/FXAutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <algorithm>

ENG_COMPONENT(FXAutoDestroy) { r.Field("m_fLifeTime", &FXAutoDestroy::m_fLifeTime); }

void FXAutoDestroy::OnStart() { world().Destroy(&gameObject(), std::max(0.0f, m_fLifeTime)); }
