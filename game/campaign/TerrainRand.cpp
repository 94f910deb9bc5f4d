/*
 * Exposes the scatter settings to scene data by name; a count left out of the scene stays at 1000.
 */
#include "game/campaign/TerrainRand.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(TerrainRand) {
    r.Field("prefab", &TerrainRand::prefab);
    r.Field("count", &TerrainRand::count);
    r.Field("randomRotationX", &TerrainRand::randomRotationX);
    r.Field("randomRotationY", &TerrainRand::randomRotationY);
    r.Field("randomRotationZ", &TerrainRand::randomRotationZ);
}
