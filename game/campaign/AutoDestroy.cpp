/*
 * Sums the frame times and asks the world to destroy the object in the first update where the sum
 * reaches the limit; a limit of 0 is reached in the very first update.
 */
#include "game/campaign/AutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

ENG_COMPONENT(AutoDestroy) { r.Field("m_LiveTime", &AutoDestroy::m_LiveTime); }

void AutoDestroy::OnStart() { m_CurrentTime = 0; }

void AutoDestroy::OnUpdate() {
    m_CurrentTime += eng::Time::deltaTime();
    if (m_CurrentTime >= m_LiveTime) world().Destroy(&gameObject());
}
