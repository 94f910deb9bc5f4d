/*
 * Writes a farewell to the log, then asks the world to quit.
 */
#include "game/lobby/LUI_Exit.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

ENG_COMPONENT(LUI_Exit) { r.Method("QuitGame", &LUI_Exit::QuitGame); }

void LUI_Exit::QuitGame() {
    eng::Log("As you wish! :)");
    world().Quit();
}
