// The campaign stage intro, landing and fly-in camera. Not built yet: the
// operations are called at their places and do nothing.
#include "engine/core/Seq.h"
#include "game/soldier/PlayerNodeS.h"

void PlayerNodeS::SetIntro(int index, float fTime) {}
void PlayerNodeS::OnPlayerCamera(eng::Vec3 vPosition, float fTime) {}
void PlayerNodeS::OnLand() {}
void PlayerNodeS::OnLandRoll() {}
void PlayerNodeS::UpdateLand() {}
eng::Seq PlayerNodeS::WaitRoll(float fTime) { co_return; }
eng::Seq PlayerNodeS::WaitSprint(float fTime) { co_return; }
eng::Seq PlayerNodeS::WaitSlide(float fTime) { co_return; }
