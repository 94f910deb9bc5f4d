#pragma once
// One carried weapon: built from a weapon row, it holds the model, the
// magazine and reserve, the shot values and the firing-cycle state.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace eng {
class Renderer;
}

struct GearNode {
    int type = 0;   // the twin's GEARTYPE
    int index = 0;  // weapon id
    eng::Ref<eng::GameObject> pGear;  // model instance; empty when the template is missing
    bool bEnable = true;     // may fire now
    bool bShooting = true;   // the soldier is still to hear of the running interval's end
    bool bReload = false;    // reload requested and not finished
    bool bMagazine = false;  // magazine model hidden, timer running
    int nCount = 0;          // bullets in the magazine
    int nAmmo = 0;           // magazine size
    int nMaxAmmo = 0;        // reserve
    float fPower = 0.0f;
    float fAccuracy = 0.0f;       // base accuracy, percent
    float fFinalAccuracy = 0.0f;  // base minus the current accuracy loss
    float fRecoil = 0.0f;
    float fCritical = 0.0f;  // campaign only; stays 0 online
    float fLiveTime = 0.0f;  // seconds since the last shot
    float fIntervalTime = 0.0f;
    float fShootingTime = 0.0f;  // 0.5 for shotguns and sniper rifles; read by nothing
    float fMagazineTime = 0.0f;
    // Rifle hit batching: hits on one target are reported as sums.
    bool bSendPacket = true;       // false while hits are withheld
    int nTargetID = -2;            // last target, -2 none, -1 a miss
    int nTargetCount = 0;          // withheld hits
    float fTargetPower = 0.0f;     // their summed power
    bool bTargetHeadShot = false;  // head-shot flag of the last withheld hit
    eng::Ref<eng::Renderer> pMagazineRender;
};
