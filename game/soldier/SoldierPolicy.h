#pragma once
// The differences between the online soldier (PlayerNode) and the campaign
// soldier (PlayerNodeS) that are numbers or switches, kept as data so the
// twins share one core and tests read the table. Differences of behaviour
// live in the twins' own operations.
struct SoldierPolicy {
    bool online;
    // Frame step.
    float meleeStrikePose1;     // seconds from a melee start to its strike, pose 1
    float meleeStrikeOther;     // other poses
    float meleeRecoveryPose1;   // stick held at zero after a melee start (0: none)
    float meleeRecoveryOther;
    bool sprintForcesStick;     // the sprint step runs the stick straight ahead
    bool rollEndsAtSpeed1;      // the end of a roll sets the animator speed to 1
    bool slideEndsAtSpeed1;     // likewise for a slide
    bool gearCoverSpeed;        // the weapon exchange in cover sets the animator speed to 2
    // Touch-drag look.
    float touchFactor;          // degrees per pixel before the scales
    float phoneTouchFactor;     // on a phone (the drag is negated there)
    bool touchSprintFlattens;   // the look pitch is 0 while sprinting
    // Stick step.
    bool stickDeadCheck;        // dead soldiers ignore the stick
    bool stickFloatDecay;       // "Horizontal"/"Vertical" decay and the swim floats
    // Locomotion actions.
    bool sprintRefusesRepeat;   // a sprint request equal to the current state is refused
    bool sprintSetsPressed;     // every sprint request out of cover sets the move graph's "SprintIsPressed"
    bool slideFromSprintOnly;   // a local slide starts only from the sprint loop
    float rollSpeed;            // animator speed of a roll, a slide, a vault (0: unchanged)
    float slideSpeed;
    float vaultSpeed;
    // Life.
    bool hpRatioFloored;        // the health ratio shown reads 0 below 0
    // Motion tracking.
    bool motionSpeeds;          // speed and capsule height per motion (else the hash only)
    int gearKindMax;            // the weapon kind reported without carried weapons (GEARTYPE MAX)
    // GUI pass.
    bool debugKeys;             // keys 1, F, G (only with the debug setting on)
    // Cover.
    bool coverRepeats;          // a cover request equal to the current state runs again (else refused)
    float coverEntrySpeed;      // animator speed on taking cover (0: unchanged)
    float coverExitSpeedHigh;   // on leaving high cover, low cover, without a cover point (0: unchanged)
    float coverExitSpeedLow;
    float coverExitSpeedNone;
    // Aim.
    float popUpFullSpeed;       // animator speed at the end of a pop-up aim, and back in cover (0: unchanged)
    float popUpCoverSpeed;
    bool aimDepthOfField;       // the free and pop-up aim blends drive the depth of field
    float crossHairShotgunReach;  // a shotgun's target crosshair only within this distance
    // Shooting.
    float recoilPitch;          // sign of the recoil's pitch kick
    float shotgunReach;         // a shotgun target within this distance
    float shotgunMouth;         // half width of the shotgun region one metre behind the gun
    float shotgunFlare;         // its half width two metres further on
    float shotgunCap;           // most power of a blast (0: none)
    const char* shotgunRayTarget;  // the object name the blast's rays look for
    // Melee.
    float meleeReach;           // the target within this distance
    float meleeApexBack;        // the wedge's apex this far behind the soldier
};

inline constexpr SoldierPolicy kOnlineSoldier{
    .online = true,
    .meleeStrikePose1 = 0.3f,
    .meleeStrikeOther = 0.3f,
    .meleeRecoveryPose1 = 0.0f,
    .meleeRecoveryOther = 0.0f,
    .sprintForcesStick = true,
    .rollEndsAtSpeed1 = true,
    .slideEndsAtSpeed1 = true,
    .gearCoverSpeed = true,
    .touchFactor = 0.15f,
    .phoneTouchFactor = 0.15f,
    .touchSprintFlattens = false,
    .stickDeadCheck = true,
    .stickFloatDecay = true,
    .sprintRefusesRepeat = false,
    .sprintSetsPressed = true,
    .slideFromSprintOnly = true,
    .rollSpeed = 1.0f,
    .slideSpeed = 1.5f,
    .vaultSpeed = 1.2f,
    .hpRatioFloored = false,
    .motionSpeeds = false,
    .gearKindMax = 4,
    .debugKeys = true,
    .coverRepeats = true,
    .coverEntrySpeed = 2.0f,
    .coverExitSpeedHigh = 1.5f,
    .coverExitSpeedLow = 1.8f,
    .coverExitSpeedNone = 1.6f,
    .popUpFullSpeed = 1.0f,
    .popUpCoverSpeed = 2.0f,
    .aimDepthOfField = false,
    .crossHairShotgunReach = 10.0f,
    .recoilPitch = 1.0f,
    .shotgunReach = 10.0f,
    .shotgunMouth = 0.0f,
    .shotgunFlare = 2.0f,
    .shotgunCap = 200.0f,
    .shotgunRayTarget = "soldier_1",
    .meleeReach = 2.2f,
    .meleeApexBack = 0.0f,
};

inline constexpr SoldierPolicy kCampaignSoldier{
    .online = false,
    .meleeStrikePose1 = 0.25f,
    .meleeStrikeOther = 0.35f,
    .meleeRecoveryPose1 = 0.6f,
    .meleeRecoveryOther = 0.9f,
    .sprintForcesStick = false,
    .rollEndsAtSpeed1 = false,
    .slideEndsAtSpeed1 = false,
    .gearCoverSpeed = false,
    .touchFactor = 0.15f,
    .phoneTouchFactor = 0.05f,
    .touchSprintFlattens = true,
    .stickDeadCheck = false,
    .stickFloatDecay = false,
    .sprintRefusesRepeat = true,
    .sprintSetsPressed = false,
    .slideFromSprintOnly = false,
    .rollSpeed = 0.0f,
    .slideSpeed = 0.0f,
    .vaultSpeed = 0.0f,
    .hpRatioFloored = true,
    .motionSpeeds = true,
    .gearKindMax = 5,
    .debugKeys = false,
    .coverRepeats = false,
    .coverEntrySpeed = 0.0f,
    .coverExitSpeedHigh = 0.0f,
    .coverExitSpeedLow = 0.0f,
    .coverExitSpeedNone = 0.0f,
    .popUpFullSpeed = 0.0f,
    .popUpCoverSpeed = 0.0f,
    .aimDepthOfField = true,
    .crossHairShotgunReach = 6.0f,
    .recoilPitch = -1.0f,
    .shotgunReach = 6.0f,
    .shotgunMouth = 1.0f,
    .shotgunFlare = 1.5f,
    .shotgunCap = 0.0f,
    .shotgunRayTarget = "Zombie",
    .meleeReach = 1.6f,
    .meleeApexBack = 1.0f,
};
