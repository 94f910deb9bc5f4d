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
    // Motion tracking.
    bool motionSpeeds;          // speed and capsule height per motion (else the hash only)
    int gearKindMax;            // the weapon kind reported without carried weapons (GEARTYPE MAX)
    // GUI pass.
    bool debugKeys;             // keys 1, F, G (only with the debug setting on)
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
    .motionSpeeds = false,
    .gearKindMax = 4,
    .debugKeys = true,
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
    .motionSpeeds = true,
    .gearKindMax = 5,
    .debugKeys = false,
};
