/*
 * Adjusts a campaign weapon record with the profile's upgrade values and answers two queries about
 * the carried pair. The getters look up a record and return a neutral value when there is none.
 * UpdateItemLevel changes the record in place: power restarts from the weapon row when one is
 * found, while accuracy, interval and critical build on what the record already holds. It
 * therefore belongs to a freshly made record, as a second call would stack those three.
 */
#include "game/weapons/GearManagerS.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/core/GameData.h"
#include "game/core/UserDataS.h"

#include <string>

ENG_COMPONENT(GearManagerS) {
    r.Field<std::vector<eng::Ref<eng::Transform>>>("m_transBone", &GearManagerS::m_transBone);
    r.Field<int>("m_idxClass", &GearManagerS::m_idxClass);
}

int GearManagerS::GetChangeGearType() const {
    // Any index other than 0 leads to slot 0, so the two slots are each other's counterpart.
    const GearNode* other = GetGearNodeAt(m_idxGear == 0 ? 1 : 0);
    return other ? other->type : RIFLE;
}

float GearManagerS::GetGearCritical() const {
    const GearNode* node = GetGearNode();
    return node ? node->fCritical : 0.0f;
}

void GearManagerS::UpdateItemLevel(GearNode& node) {
    const UserDataS& user = UserDataS::inst();
    GameData& data = GameData::inst();
    // Each upgrade level is worth half a point; power levels scale with the row level.
    float bonus = user.GetItemPlusValue(node.index, UserDataS::POWER);
    if (const GameData::WeaponNode* row = data.GetItemByIndex(node.index)) {
        node.fPower = data.GetItemDamageByIndex(node.index) * 0.8f;
        bonus *= static_cast<float>(row->level);
        eng::Log("UpdateItemLevel = " + std::to_string(node.index) + " level " + std::to_string(row->level) +
                 " power " + std::to_string(node.fPower));
    }
    // With damage 50, a bonus of 1.5 and row level 4, power starts at 40, the bonus becomes 6 and
    // the result is 44.8. Without a row the bonus is added unscaled to the power already there.
    node.fPower += bonus * 0.8f;
    const float accuracy = user.GetItemPlusValue(node.index, UserDataS::ACCURACY);
    // Base and final accuracy rise together, which keeps the current loss between them unchanged.
    node.fAccuracy += accuracy;
    node.fFinalAccuracy += accuracy;
    const float refire = user.GetItemPlusValue(node.index, UserDataS::REFIRE);
    node.fIntervalTime -= 0.002f * refire;
    const float critical = user.GetItemPlusValue(node.index, UserDataS::CRITICAL);
    node.fCritical += critical;
    eng::Log("UpdateItemLevel 3 = " + std::to_string(node.fPower) + " " + std::to_string(node.fAccuracy) + " " +
             std::to_string(node.fIntervalTime) + " " + std::to_string(node.fCritical));
    eng::Log("Plus Value = " + std::to_string(bonus) + " " + std::to_string(accuracy) + " " +
             std::to_string(refire) + " " + std::to_string(critical));
}
