/*
 * Looks up the local pose of a carried weapon model in constant tables. One lookup goes by weapon
 * kind and can come back empty; the other goes by weapon id and has a row for every input. Both
 * depend on their arguments alone, so the same weapon, class and bone give the same pose each
 * time.
 */
#include "game/weapons/GearPlacement.h"

namespace {

using eng::Vec3;

// Hand rows shared by the soldiers other than ENGINEER.
constexpr Vec3 kHandEuler{-148.86f, -10.131f, -76.95f};
constexpr GearPose kHand{{-0.138f, -0.089f, 0.019f}, kHandEuler};
constexpr GearPose kHandShort{{-0.089f, -0.078f, -0.008f}, kHandEuler};      // id 1: short stock
constexpr GearPose kHandSuppressed{{-0.257f, -0.03f, -0.049f}, kHandEuler};  // id 9: long silencer
constexpr GearPose kHandM21{{-0.157f, -0.022f, -0.037f}, {-109.72f, -163.38f, 162.088f}};

constexpr GearPose kBackCampaign{{-0.244f, -0.09f, -0.273f}, {29.616f, -5.957f, 92.888f}};
constexpr GearPose kBackM21{{-0.145f, -0.122f, -0.196f}, {-68.004f, -0.165f, 173.8f}};
constexpr GearPose kBackEngineer{{-0.24f, -0.127f, -0.293f}, {29.616f, -5.957f, 92.888f}};

constexpr GearPose kHandEngineer{{-0.088f, -0.009f, 0.099f}, {161.14f, 7.868f, -80.95f}};
constexpr GearPose kHandEngineerM21{{-0.107f, -0.032f, 0.043f}, {-104.07f, -24.899f, 29.269f}};

// By kind: tuned to our own models, whose grip sits at the model's origin.
constexpr GearPose kHandReconRifle{{-0.15f, -0.085f, 0.03f}, kHandEuler};

// Position of prefM21 in kGearModelNames; the two have to change together.
constexpr int kM21 = 15;

}  // namespace

std::optional<GearPose> GearPoseByKind(int bone, int kind, int idxClass) {
    using namespace gear_kind;
    if (kind < kRifle || kind > kSniper) return std::nullopt;
    const bool engineer = idxClass == gear_class::kEngineer;
    if (bone == kGearHandBone) {
        if (kind == kRifle && idxClass == gear_class::kRecon) return kHandReconRifle;
        // An ENGINEER has its own hand row only for the shotgun here. With a rifle it takes kHand,
        // whereas GearPoseByModel gives it an ENGINEER row for every id.
        if (kind == kShotgun && engineer) return kHandEngineer;
        // The id is unknown at this point, so all sniper rifles share the M21 row.
        if (kind == kSniper) return kHandM21;
        return kHand;
    }
    if (bone == kGearBackBone) {
        if (kind == kShotgun && engineer) return kBackEngineer;
        if (kind == kSniper) return kBackM21;
        return kBackCampaign;
    }
    return std::nullopt;
}

GearPose GearPoseByModel(int bone, int id, int idxClass, GearBackRows backRows) {
    const bool engineer = idxClass == gear_class::kEngineer;
    if (bone == kGearHandBone) {
        // The class is tested before the id, so the special rows of ids 1 and 9 do not reach an
        // ENGINEER: id 9 gives kHandEngineer.
        if (engineer) return id == kM21 ? kHandEngineerM21 : kHandEngineer;
        switch (id) {
            case 1: return kHandShort;
            case 9: return kHandSuppressed;
            case kM21: return kHandM21;
            default: return kHand;  // every other id, and ids past the table, take id 0's row
        }
    }
    // Every bone other than the hand counts as the back here. Id 15 wins over both class and
    // backRows: an ENGINEER gets kBackM21 for id 15 and kBackEngineer for id 3.
    if (id == kM21) return kBackM21;
    if (engineer || backRows == GearBackRows::Engineer) return kBackEngineer;
    return kBackCampaign;
}
