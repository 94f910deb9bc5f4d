#!/usr/bin/env python3
"""Writes the soldier's data: the animator controller (data/animators/Soldier.json),
the campaign template "Models/Player/PlayerSoldier05", the three online templates
"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03", the fly-in camera
"Models/FX/prefPlayerCamera" and the soldier materials.

    python3 tools/soldiergen/soldiergen.py [--data data]

The soldier is built of primitives on a small skeleton of pivots (hips, torso,
neck, shoulders, elbows, hips, knees); the controller's keyframed tracks turn
those pivots so every action reads on screen. Deterministic output.
"""
import argparse
import json
import os
import math
import zlib

# ---- rotations as the engine composes them (Y, then X, then Z applied last-to-first) ------

def _qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def _axis(deg, axis):
    h = math.radians(deg) / 2
    return (math.cos(h), axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h))


def quat_from_euler(e):
    return _qmul(_qmul(_axis(e[1], (0, 1, 0)), _axis(e[0], (1, 0, 0))), _axis(e[2], (0, 0, 1)))


def euler_from_quat(q):
    w, x, y, z = q
    # Rotation matrix rows (r, c).
    m = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    sx = -m[1][2]
    cx = math.sqrt(m[1][0] ** 2 + m[1][1] ** 2)
    ex = math.atan2(sx, cx)
    if cx > 1e-5:
        ey = math.atan2(m[0][2], m[2][2])
        ez = math.atan2(m[1][0], m[1][1])
    else:
        ey = math.atan2(-m[2][0], m[0][0])
        ez = 0.0
    return [round(math.degrees(v) % 360.0, 3) for v in (ex, ey, ez)]


def inverse(q):
    return (q[0], -q[1], -q[2], -q[3])


# The carried weapons place a model under its bone with a fixed pose per
# class and bone; the bones are turned so that pose ends up along the torso.
HAND_POSE = (-148.86, -10.131, -76.95)
HAND_POSE_ENGINEER = (161.14, 7.868, -80.95)
BACK_POSE = (29.616, -5.957, 92.888)


def bone_rotation(pose, target=(1, 0, 0, 0)):
    return euler_from_quat(_qmul(target, inverse(quat_from_euler(pose))))

# ---- motion values (the soldier's MOTION table, declaration order) ----------------------

MOTIONS = [
    ("Rifle_RunFwdLoop", 233574272), ("Rifle_Idle", 1770588933), ("Rifle_SprintLoop", 785781886),
    ("Rifle_Vault_1m", 598914836), ("Rifle_Idle2Crouch", 395853582), ("Rifle_CrouchLoop", 1424423967),
    ("Rifle_Crouch2Idle", 1260359075), ("Rifle_Crouch_WalkFwd", 1732263669), ("R_Rolling_Front", 450971808),
    ("R_Rolling_Back_02", 930347570), ("R_Rolling_Right", 1355833154), ("R_Rolling_Left_02", 1011289024),
    ("Rolling", 2110663009), ("Slide", 912428772), ("Monster_Hit_To_Down", 1980390644),
    ("Monster_Down_Idle", 395189384), ("Monster_Down_To_Stand", 1872303695), ("Climb2m", -1340002297),
    ("Rifle_FallingLoop", -1322934451), ("Rifle_Jump_Platformer_Land", 1189054464), ("Rifle_Melee_Hard", -825361010),
    ("Rifle_Grenade_Throw_Single", -2142500783), ("Rifle_Grenade_Throw_Single2", -1281596672),
    ("Rifle_Grenade_Throw_Single3", 2112801704),
    ("CoverLo_Idle2CoverR", 1986972818), ("CoverLo_Idle2CoverL", 340455341), ("CoverLo_CoverR", 1697808197),
    ("CoverLo_CoverL", 1503169043), ("CoverLo_WalkR", 1278189245), ("CoverLo_WalkL", 523314404),
    ("CoverLo_CoverR2CoverL", 1766529538), ("CoverLo_CoverL2CoverR", 376746856), ("CoverLo_CoverR2Idle", -591720413),
    ("CoverLo_CoverR2Idle_Right", 1342919513), ("CoverLo_CoverL2Idle_Left", -1985223332),
    ("CoverLo_CoverR2AimU", 773171826), ("CoverLo_AimU", -352328124), ("CoverLo_AimU2CoverR", -1410997927),
    ("CoverLo_CoverL2AimU", -1880959035), ("CoverLo_AimU2", 1205243816), ("CoverLo_AimU2CoverL", -910048666),
    ("CoverLo_CoverR2AimR", -1334755375), ("CoverLo_AimR", 1956344807), ("CoverLo_AimR2CoverR", -1591678912),
    ("CoverLo_CoverL2AimL", -343310587), ("CoverLo_AimL", 599598952), ("CoverLo_AimL2CoverL", -1439307674),
    ("CoverHi_Idle2CoverR", 1273720945), ("CoverHi_Idle2CoverL", 701453134), ("CoverHi_CoverR", 430282409),
    ("CoverHi_CoverL", 621765631), ("CoverHi_CoverR2Idle", -515986240), ("CoverHi_CoverL2Idle", 1086968183),
    ("CoverHi_WalkL", 1412923178), ("CoverHi_WalkR", 120178035), ("CoverHi_CoverR2AimR", -1913355470),
    ("CoverHi_AimR", 1981086402), ("CoverHi_CoverR2Idle_Right", -472322134), ("CoverHi_CoverL2AimL", -703806490),
    ("CoverHi_AimL", 556969549), ("CoverHi_CoverL2Idle_Left", 1013790884), ("CoverHi_AimR2CoverR", -1666886493),
    ("CoverHi_AimL2CoverL", -1750051707), ("CoverHi_CoverL2CoverR", -1578053275), ("CoverHi_CoverR2CoverL", -556828657),
    ("KB_Hit_m_HighFront_Med", -1005802792),
    ("KB_HighKO_R", -1546996312), ("HolsterRifle", 233574272), ("Fall", 1914514016),
    ("Fall_ToWater_InPlace", -1129257368), ("Water_Idle", -1629106433), ("Underwater_Swim_Fwd", -446167121),
    ("Underwater_ToWater_Fwd", -1039032703), ("Water_Swim_Fwd", 1189482105), ("Water_ToUnderwater_Swim_Fwd", -860726727),
]
HASH = dict(MOTIONS)
# States whose controller name differs from the motion's name.
STATE_NAME = {"KB_HighKO_R": "Death", "KB_Hit_m_HighFront_Med": "Hit"}

RUN_SPEED = 3.2      # m/s of the walk (run) state going straight ahead; tests assert against it
SPRINT_SPEED = 5.6
CROUCH_SPEED = 1.4
STRAFE_SPEED = 2.6
BACK_SPEED = 2.2
FALL_SPEED = 4.0     # m/s down of the water fall (gravity is off meanwhile)


def motion_hash(path):
    h = zlib.crc32(path.encode("utf-8")) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h


# ---- skeleton paths (relative to the soldier object) --------------------------------------

M = "Model"
HIPS = M + "/Hips"
TORSO = HIPS + "/Torso"
NECK = TORSO + "/Neck"
SHR = TORSO + "/ShoulderR"
SHL = TORSO + "/ShoulderL"
ELR = SHR + "/ElbowR"
ELL = SHL + "/ElbowL"
HIPR = HIPS + "/HipR"
HIPL = HIPS + "/HipL"
KNR = HIPR + "/KneeR"
KNL = HIPL + "/KneeL"

HIPS_Y = 0.95


def rot(target, keys):
    """keys: list of (t, [x, y, z]) Euler degrees."""
    return {"target": target, "property": "localRotation", "keys": [{"t": t, "v": v} for t, v in keys]}


def pos(target, keys):
    return {"target": target, "property": "localPosition", "keys": [{"t": t, "v": v} for t, v in keys]}


def hold(target, v, prop="localRotation"):
    return {"target": target, "property": prop, "keys": [{"t": 0, "v": v}]}


def cycle(target, a, b, axis=0, base=(0, 0, 0)):
    """A looping swing between angles a and b about one axis."""
    def at(angle):
        v = list(base)
        v[axis] = angle
        return v
    return rot(target, [(0, at(a)), (0.5, at(b)), (1, at(a))])


def legs_run(amp, knee, lean=0.0, bob=0.03, axis=0, sign=1):
    """Legs swinging about an axis (0 forward/back, 2 sideways), knees bending on the back swing."""
    tracks = [
        cycle(HIPL, -amp * sign, amp * sign, axis),
        cycle(HIPR, amp * sign, -amp * sign, axis),
        rot(KNL, [(0, [knee * 0.2, 0, 0]), (0.25, [knee, 0, 0]), (0.5, [knee * 0.2, 0, 0]), (0.75, [knee * 0.4, 0, 0]), (1, [knee * 0.2, 0, 0])]),
        rot(KNR, [(0, [knee * 0.2, 0, 0]), (0.25, [knee * 0.4, 0, 0]), (0.5, [knee * 0.2, 0, 0]), (0.75, [knee, 0, 0]), (1, [knee * 0.2, 0, 0])]),
        pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.25, [0, HIPS_Y + bob, 0]), (0.5, [0, HIPS_Y, 0]), (0.75, [0, HIPS_Y + bob, 0]), (1, [0, HIPS_Y, 0])]),
    ]
    if lean:
        tracks.append(hold(TORSO, [lean, 0, 0]))
    return tracks


def rifle_hold(right=True, left=True):
    """The arms holding the rifle in front; the upper layers and the actions override them."""
    out = []
    if right:
        out += [hold(SHR, [-38, -22, 0]), hold(ELR, [-62, 0, 0])]
    if left:
        out += [hold(SHL, [-66, 42, 0]), hold(ELL, [-28, 0, 0])]
    return out


def breathe():
    return [pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.5, [0, HIPS_Y - 0.012, 0]), (1, [0, HIPS_Y, 0])]),
            rot(TORSO, [(0, [2, 0, 0]), (0.5, [4, 0, 0]), (1, [2, 0, 0])])] + rifle_hold()


def crouched(walk=False):
    t = [hold(HIPS, [0, 0.62, 0], "localPosition"), hold(TORSO, [18, 0, 0])] + rifle_hold()
    if walk:
        t += [cycle(HIPL, -70, -40), cycle(HIPR, -40, -70), cycle(KNL, 90, 60), cycle(KNR, 60, 90)]
    else:
        t += [hold(HIPL, [-75, 0, 0]), hold(HIPR, [-50, 0, 0]), hold(KNL, [95, 0, 0]), hold(KNR, [110, 0, 0])]
    return t


def lying(face_up=True, y=0.22):
    return [hold(HIPS, [0, y, 0], "localPosition"), hold(HIPS, [-85 if face_up else 85, 0, 0]),
            hold(SHR, [-150, 0, 20]), hold(SHL, [-150, 0, -20]), hold(KNL, [20, 0, 0])]


# ---- the base layer ------------------------------------------------------------------------

def loco_children(speeds, extra=None, arms=None):
    """The 2D blend children of a locomotion state by ("Horizontal", "Vertical")."""
    fwd, side, back = speeds
    arms = rifle_hold() if arms is None else arms
    extra = (extra or []) + arms
    return [
        {"position": [0, 0], "tracks": breathe()[:2] + extra},
        {"position": [0, 1], "rootVelocity": [0, 0, fwd], "tracks": legs_run(32, 70, lean=8) + extra},
        {"position": [0, -1], "rootVelocity": [0, 0, -back], "tracks": legs_run(-26, 50) + extra},
        {"position": [1, 0], "rootVelocity": [side, 0, 0], "tracks": legs_run(22, 40, axis=2, sign=-1) + extra},
        {"position": [-1, 0], "rootVelocity": [-side, 0, 0], "tracks": legs_run(22, 40, axis=2) + extra},
    ]


def arm_reload():
    return [rot(SHL, [(0, [-70, 35, 0]), (0.2, [-20, 10, 0]), (0.45, [-10, 0, 0]), (0.7, [-60, 30, 0]), (1, [-70, 35, 0])]),
            rot(ELL, [(0, [-40, 0, 0]), (0.3, [-80, 0, 0]), (0.7, [-50, 0, 0]), (1, [-40, 0, 0])]),
            rot(TORSO, [(0, [4, 0, 0]), (0.4, [14, -10, 0]), (1, [4, 0, 0])])]


def arm_holster():
    return [rot(SHR, [(0, [-70, 0, 0]), (0.4, [-160, 20, 0]), (0.7, [-160, 20, 0]), (1, [-70, 0, 0])]),
            rot(ELR, [(0, [-30, 0, 0]), (0.5, [-100, 0, 0]), (1, [-30, 0, 0])])]


def state(name, length=1.0, loop=False, **kw):
    s = {"name": name, "length": length, "loop": loop}
    motion = next((m for m, n in STATE_NAME.items() if n == name), name)
    if motion in HASH:
        want = HASH[motion]
        if motion_hash("Base Layer." + name) != want:
            s["hash"] = want
    s.update(kw)
    return s


def base_states():
    S = []
    add = S.append
    add(state("Rifle_Idle", 2.0, True, tracks=breathe()))
    add(state("Idle And Rotate Blend Tree", 2.0, True, blendTree={
        "type": "1d", "parameter": "Horizontal", "children": [
            {"threshold": -1, "turnRate": -120, "tracks": [cycle(HIPL, -10, 10, 2), cycle(HIPR, 10, -10, 2)] + rifle_hold()},
            {"threshold": 0, "tracks": breathe()},
            {"threshold": 1, "turnRate": 120, "tracks": [cycle(HIPL, 10, -10, 2), cycle(HIPR, -10, 10, 2)] + rifle_hold()}]}))
    add(state("Rifle_RunFwdLoop", 0.7, True, blendTree={
        "type": "2d", "parameters": ["Horizontal", "Vertical"],
        "children": loco_children((RUN_SPEED, STRAFE_SPEED, BACK_SPEED))}))
    add(state("Rifle_SprintLoop", 0.5, True, rootVelocity=[0, 0, SPRINT_SPEED],
              tracks=legs_run(48, 100, lean=20, bob=0.05) +
              [cycle(SHL, -20, 30), hold(SHR, [-30, 0, 10]), hold(ELR, [-80, 0, 0])]))
    add(state("Holster", 1.0, blendTree={
        "type": "2d", "parameters": ["Horizontal", "Vertical"],
        "children": loco_children((RUN_SPEED, STRAFE_SPEED, BACK_SPEED), arm_holster(), rifle_hold(right=False))}))
    add(state("Rifle_Reload_2", 2.0, blendTree={
        "type": "2d", "parameters": ["Horizontal", "Vertical"],
        "children": loco_children((RUN_SPEED, STRAFE_SPEED, BACK_SPEED), arm_reload(), rifle_hold(left=False))}))
    # Crouching.
    add(state("Rifle_Idle2Crouch", 0.3, tracks=crouched()))
    add(state("Rifle_CrouchLoop", 1.5, True, tracks=crouched()))
    add(state("Rifle_Crouch_WalkFwd", 0.9, True, rootVelocity=[0, 0, CROUCH_SPEED], tracks=crouched(True)))
    add(state("Rifle_Crouch2Idle", 0.3, tracks=breathe()))
    # Rolls: the hips turn over once, low.
    def roll(axis, sign, vel):
        r = [0, 0, 0]
        def v(a):
            q = [0, 0, 0]
            q[axis] = a * sign
            return q
        return {"rootVelocity": vel, "tracks": [
            rot(HIPS, [(0, v(0)), (0.25, v(90)), (0.5, v(180)), (0.75, v(270)), (1, v(359))]),
            pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.5, [0, 0.45, 0]), (1, [0, HIPS_Y, 0])]),
            hold(HIPL, [-90, 0, 0]), hold(HIPR, [-90, 0, 0]), hold(KNL, [120, 0, 0]), hold(KNR, [120, 0, 0])]}
    add(state("R_Rolling_Front", 0.8, **roll(0, 1, [0, 0, 4])))
    add(state("R_Rolling_Back_02", 0.8, **roll(0, -1, [0, 0, -3.5])))
    add(state("R_Rolling_Right", 0.8, **roll(2, -1, [3.5, 0, 0])))
    add(state("R_Rolling_Left_02", 0.8, **roll(2, 1, [-3.5, 0, 0])))
    add(state("Rolling", 0.8, **roll(0, 1, [0, 0, 4])))
    add(state("Slide", 1.0, rootVelocity=[0, 0, 4.5], tracks=[
        hold(HIPS, [0, 0.45, 0], "localPosition"), hold(HIPS, [-35, 0, 0]), hold(TORSO, [20, 0, 0]),
        hold(HIPL, [-80, 0, 0]), hold(HIPR, [-60, 0, 0]), hold(KNL, [10, 0, 0]), hold(KNR, [60, 0, 0])]))
    # Knock-down.
    add(state("Monster_Hit_To_Down", 1.0, tracks=[
        pos(HIPS, [(0, [0, HIPS_Y, 0]), (1, [0, 0.5, 0])]), rot(TORSO, [(0, [0, 0, 0]), (1, [40, 0, 0])]),
        rot(HIPL, [(0, [0, 0, 0]), (1, [-90, 0, 0])]), rot(KNL, [(0, [0, 0, 0]), (1, [110, 0, 0])]),
        rot(HIPR, [(0, [0, 0, 0]), (1, [-20, 0, 0])]), rot(KNR, [(0, [0, 0, 0]), (1, [120, 0, 0])])]))
    add(state("Monster_Down_Idle", 2.0, True, tracks=[
        hold(HIPS, [0, 0.5, 0], "localPosition"), rot(TORSO, [(0, [40, 0, 0]), (0.5, [46, 0, 0]), (1, [40, 0, 0])]),
        hold(HIPL, [-90, 0, 0]), hold(KNL, [110, 0, 0]), hold(HIPR, [-20, 0, 0]), hold(KNR, [120, 0, 0]),
        hold(SHL, [-10, 0, -10])]))
    add(state("Monster_Down_To_Stand", 1.0, tracks=[
        pos(HIPS, [(0, [0, 0.5, 0]), (1, [0, HIPS_Y, 0])]), rot(TORSO, [(0, [40, 0, 0]), (1, [0, 0, 0])]),
        rot(HIPL, [(0, [-90, 0, 0]), (1, [0, 0, 0])]), rot(KNL, [(0, [110, 0, 0]), (1, [0, 0, 0])]),
        rot(HIPR, [(0, [-20, 0, 0]), (1, [0, 0, 0])]), rot(KNR, [(0, [120, 0, 0]), (1, [0, 0, 0])])]))
    # Climb, vault, falls and landings.
    add(state("Climb2m", 2.0, rootVelocity=[0, 0.9, 0.35], tracks=[
        rot(SHR, [(0, [-170, 0, 0]), (0.5, [-120, 0, 0]), (1, [-40, 0, 0])]),
        rot(SHL, [(0, [-170, 0, 0]), (0.5, [-120, 0, 0]), (1, [-40, 0, 0])]),
        rot(HIPL, [(0, [-60, 0, 0]), (0.6, [-90, 0, 0]), (1, [0, 0, 0])]), rot(KNL, [(0, [90, 0, 0]), (1, [0, 0, 0])])]))
    add(state("Rifle_Vault_1m", 1.2, rootVelocity=[0, 0, 2.2], tracks=[
        pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.4, [0, 1.55, 0]), (0.8, [0, 1.2, 0]), (1, [0, HIPS_Y, 0])]),
        rot(HIPS, [(0, [0, 0, 0]), (0.4, [0, 0, 60]), (0.8, [0, 0, 20]), (1, [0, 0, 0])]),
        rot(HIPL, [(0, [0, 0, 0]), (0.4, [-80, 0, 0]), (1, [0, 0, 0])]), rot(HIPR, [(0, [0, 0, 0]), (0.4, [-70, 0, 0]), (1, [0, 0, 0])])]))
    add(state("Rifle_FallingLoop", 0.6, True, tracks=[
        hold(SHR, [-150, 0, 30]), hold(SHL, [-150, 0, -30]), cycle(HIPL, -20, 10), cycle(HIPR, 10, -20), hold(KNL, [40, 0, 0]), hold(KNR, [30, 0, 0])]))
    add(state("Rifle_Jump_Platformer_Land", 0.5, tracks=[
        pos(HIPS, [(0, [0, 0.7, 0]), (1, [0, HIPS_Y, 0])]), rot(HIPL, [(0, [-60, 0, 0]), (1, [0, 0, 0])]),
        rot(HIPR, [(0, [-60, 0, 0]), (1, [0, 0, 0])]), rot(KNL, [(0, [100, 0, 0]), (1, [0, 0, 0])]), rot(KNR, [(0, [100, 0, 0]), (1, [0, 0, 0])])]))
    add(state("Land_Fall", 0.5, True, tracks=[
        hold(SHR, [-160, 0, 30]), hold(SHL, [-160, 0, -30]), hold(HIPL, [-30, 0, 0]), hold(KNL, [60, 0, 0]), hold(HIPR, [10, 0, 0])]))
    add(state("Land_Roll", 0.8, **roll(0, 1, [0, 0, 3.5])))
    # Melee by pose ("WeaponNumber": 0 rifle butt, 1 kick, 2 minigun shove).
    add(state("Rifle_Melee_Hard", 0.8, blendTree={"type": "1d", "parameter": "WeaponNumber", "children": [
        {"threshold": 0, "tracks": [rot(TORSO, [(0, [0, -30, 0]), (0.35, [10, 40, 0]), (1, [0, 0, 0])]),
                                    rot(SHR, [(0, [-60, 0, 0]), (0.35, [-100, 0, 0]), (1, [-70, 0, 0])])]},
        {"threshold": 1, "tracks": [rot(HIPR, [(0, [0, 0, 0]), (0.3, [-95, 0, 0]), (0.6, [-95, 0, 0]), (1, [0, 0, 0])]),
                                    rot(KNR, [(0, [60, 0, 0]), (0.3, [0, 0, 0]), (1, [0, 0, 0])]),
                                    rot(TORSO, [(0, [0, 0, 0]), (0.3, [-15, 0, 0]), (1, [0, 0, 0])])]},
        {"threshold": 2, "tracks": [rot(TORSO, [(0, [0, 0, 0]), (0.3, [20, 0, 0]), (1, [0, 0, 0])])]}]}))
    # Grenade throws by "GrenadeType": 0 overhead, 1 low.
    def throw(hand_path, lean):
        return {"type": "1d", "parameter": "GrenadeType", "children": [
            {"threshold": 0, "tracks": [rot(SHR, [(0, [-60, 0, 0]), (0.3, [-200, 0, 20]), (0.55, [-60, 0, 0]), (1, [-60, 0, 0])]),
                                        rot(TORSO, [(0, [0, 0, 0]), (0.3, [-10 + lean, 25, 0]), (0.55, [15 + lean, -10, 0]), (1, [lean, 0, 0])])]},
            {"threshold": 1, "tracks": [rot(SHR, [(0, [-60, 0, 0]), (0.3, [20, 0, 0]), (0.55, [-90, 0, 0]), (1, [-60, 0, 0])]),
                                        rot(TORSO, [(0, [0, 0, 0]), (0.3, [20 + lean, 0, 0]), (1, [lean, 0, 0])])]}]}
    add(state("Rifle_Grenade_Throw_Single", 1.2, blendTree=throw(SHR, 0)))
    add(state("Rifle_Grenade_Throw_Single2", 1.2, blendTree=throw(SHR, 10)))
    add(state("Rifle_Grenade_Throw_Single3", 1.2, blendTree=throw(SHR, 10)))
    # Cover: high cover stands sideways to the wall, low cover crouches.
    hi = [hold(TORSO, [0, 0, 0])]
    lo = crouched()
    for name in [m for m, _ in MOTIONS if m.startswith("CoverHi_") or m.startswith("CoverLo_")]:
        low = name.startswith("CoverLo_")
        tracks = list(lo if low else hi)
        loop = name.endswith("CoverR") or name.endswith("CoverL") or name.endswith("WalkR") or name.endswith("WalkL") or \
            name.endswith("AimR") or name.endswith("AimL") or name.endswith("AimU") or name.endswith("AimU2")
        if "Walk" in name:
            tracks = tracks + ([cycle(HIPL, -60, -30), cycle(HIPR, -30, -60)] if low else [cycle(HIPL, -15, 15, 2), cycle(HIPR, 15, -15, 2)])
        if name.endswith("AimU") or name.endswith("AimU2"):
            # Up over low cover, the rifle shouldered.
            tracks = [hold(HIPS, [0, 0.8, 0], "localPosition"), hold(HIPL, [-40, 0, 0]), hold(KNL, [50, 0, 0])] + \
                rifle_hold()
        if name.endswith("AimR") or name.endswith("AimL"):
            tracks = tracks + [hold(TORSO, [0, 0, -20 if name.endswith("AimR") else 20])]
        S.append(state(name, 0.6 if not loop else 1.2, loop, tracks=tracks))
    add(state("Hit", 0.6, tracks=[rot(TORSO, [(0, [0, 0, 0]), (0.2, [-25, 10, 0]), (1, [0, 0, 0])]),
                                   rot(NECK, [(0, [0, 0, 0]), (0.2, [-20, 0, 0]), (1, [0, 0, 0])])]))
    # Death by "DeathType" 0..7: eight falls.
    deaths = []
    for k in range(8):
        face_up = k in (0, 2, 3, 5, 7)
        twist = [0, 35, -35, 70, -70, 0, 20, 0][k]
        y = 0.2 if k != 7 else 0.1
        deaths.append({"threshold": k, "tracks": [
            pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.6, [0, y, 0]), (1, [0, y, 0])]),
            rot(HIPS, [(0, [0, 0, 0]), (0.6, [-85 if face_up else 85, twist, 0]), (1, [-85 if face_up else 85, twist, 0])]),
            rot(SHR, [(0, [-60, 0, 0]), (0.6, [-160, 0, 40]), (1, [-160, 0, 40])]),
            rot(SHL, [(0, [-60, 0, 0]), (0.6, [-160, 0, -40]), (1, [-160, 0, -40])]),
            rot(KNL, [(0, [0, 0, 0]), (0.6, [30, 0, 0]), (1, [30, 0, 0])])]})
    add(state("Death", 1.5, blendTree={"type": "1d", "parameter": "DeathType", "children": deaths}))
    # Water.
    # Feet at the float height 1.5 m under the surface: the swimmer lies face down at the surface,
    # the treader keeps its head out.
    swim = [hold(HIPS, [0, 1.45, 0], "localPosition"), hold(HIPS, [80, 0, 0]),
            cycle(SHR, -200, -20), cycle(SHL, -20, -200), cycle(HIPL, -15, 15), cycle(HIPR, 15, -15)]
    tread = [hold(HIPS, [0, 0.85, 0], "localPosition"), cycle(SHR, -90, -60, 2, (0, 0, 60)), cycle(SHL, -90, -60, 2, (0, 0, -60)),
             cycle(HIPL, -20, 10), cycle(HIPR, 10, -20)]
    # The drop into deep water runs with gravity off: the fall itself carries the body down and on.
    add(state("Fall", 0.6, True, rootVelocity=[0, -FALL_SPEED, 1.5],
              tracks=[hold(SHR, [-160, 0, 30]), hold(SHL, [-160, 0, -30]), hold(HIPL, [-20, 0, 0])]))
    add(state("Fall_ToWater_InPlace", 0.6, tracks=tread))
    add(state("Water_Idle", 1.6, True, tracks=tread))
    add(state("Water_Swim_Fwd", 1.2, True, rootVelocity=[0, 0, 1.6], tracks=swim))
    add(state("Water_ToUnderwater_Swim_Fwd", 0.6, rootVelocity=[0, -0.8, 0.8], tracks=swim))
    add(state("Underwater_Swim_Fwd", 1.4, True, rootVelocity=[0, 0, 1.4], tracks=swim))
    add(state("Underwater_ToWater_Fwd", 0.6, rootVelocity=[0, 0.8, 0.8], tracks=swim))
    return S


def t(frm, to, conds=None, exit=None, duration=0.1):
    tr = {"from": frm, "to": to, "duration": duration}
    if conds:
        tr["conditions"] = conds
    if exit is not None:
        tr["exitTime"] = exit
    return tr


def on(p):
    return {"param": p}


def off(p):
    return {"param": p, "mode": "ifNot"}


def gt(p, v):
    return {"param": p, "mode": "greater", "value": v}


def lt(p, v):
    return {"param": p, "mode": "less", "value": v}


def base_transitions():
    T = []
    ground = ["Rifle_Idle", "Idle And Rotate Blend Tree", "Rifle_RunFwdLoop"]
    moving = gt("InputMagnitude", 0.1)
    still = lt("InputMagnitude", 0.1)
    # Drops and water first: they take over from any ground motion.
    for g in ground + ["Rifle_SprintLoop"]:
        T.append(t(g, "Fall_ToWater_InPlace", [on("IsWater")]))
        T.append(t(g, "Fall", [on("IsFall")]))
        T.append(t(g, "Rifle_FallingLoop", [on("IsDrop")]))
    for g in ground:
        T.append(t(g, "Monster_Hit_To_Down", [on("IsDown")]))
        T.append(t(g, "Rifle_SprintLoop", [on("IsSprint")]))
        T.append(t(g, "Rifle_Idle2Crouch", [on("IsCrouch")]))
        T.append(t(g, "R_Rolling_Back_02", [on("IsRoll"), lt("Vertical", -0.5)]))
        T.append(t(g, "R_Rolling_Right", [on("IsRoll"), gt("Horizontal", 0.5)]))
        T.append(t(g, "R_Rolling_Left_02", [on("IsRoll"), lt("Horizontal", -0.5)]))
        T.append(t(g, "Rolling", [on("IsRoll")]))
    T.append(t("Rifle_Idle", "Rifle_RunFwdLoop", [moving], duration=0.05))
    T.append(t("Idle And Rotate Blend Tree", "Rifle_RunFwdLoop", [moving], duration=0.05))
    T.append(t("Rifle_RunFwdLoop", "Rifle_Idle", [still], duration=0.15))
    T.append(t("Rifle_SprintLoop", "Rifle_RunFwdLoop", [off("IsSprint")]))
    # Crouch.
    T.append(t("Rifle_Idle2Crouch", "Rifle_CrouchLoop", exit=1))
    T.append(t("Rifle_CrouchLoop", "Rifle_Crouch2Idle", [off("IsCrouch")]))
    T.append(t("Rifle_Crouch_WalkFwd", "Rifle_Crouch2Idle", [off("IsCrouch")]))
    T.append(t("Rifle_CrouchLoop", "Rifle_Crouch_WalkFwd", [moving]))
    T.append(t("Rifle_Crouch_WalkFwd", "Rifle_CrouchLoop", [still]))
    T.append(t("Rifle_Crouch2Idle", "Rifle_Idle", exit=1))
    # Knock-down.
    T.append(t("Monster_Hit_To_Down", "Monster_Down_Idle", exit=1))
    T.append(t("Monster_Down_Idle", "Monster_Down_To_Stand", [off("IsDown")]))
    T.append(t("Monster_Down_To_Stand", "Rifle_Idle", exit=1))
    # Drops and water.
    # A drop that turns out to be into deep water becomes the water fall.
    T.append(t("Rifle_FallingLoop", "Fall_ToWater_InPlace", [on("IsWater")]))
    T.append(t("Rifle_FallingLoop", "Fall", [on("IsFall")]))
    T.append(t("Rifle_FallingLoop", "Rifle_Jump_Platformer_Land", [off("IsDrop")], duration=0.05))
    T.append(t("Fall", "Water_ToUnderwater_Swim_Fwd", [on("IsWater"), on("IsDive")]))
    T.append(t("Fall", "Fall_ToWater_InPlace", [on("IsWater")]))
    T.append(t("Fall", "Rifle_Idle", [off("IsFall"), off("IsWater")]))
    T.append(t("Fall_ToWater_InPlace", "Water_Idle", exit=1))
    T.append(t("Water_Idle", "Water_ToUnderwater_Swim_Fwd", [on("IsUnderWater")]))
    T.append(t("Water_Swim_Fwd", "Water_ToUnderwater_Swim_Fwd", [on("IsUnderWater")]))
    T.append(t("Water_Idle", "Water_Swim_Fwd", [on("IsSwim")]))
    T.append(t("Water_Swim_Fwd", "Water_Idle", [off("IsSwim")]))
    T.append(t("Water_ToUnderwater_Swim_Fwd", "Underwater_Swim_Fwd", exit=1))
    T.append(t("Underwater_Swim_Fwd", "Underwater_ToWater_Fwd", [off("IsUnderWater")]))
    T.append(t("Underwater_ToWater_Fwd", "Water_Idle", exit=1))
    for w in ["Water_Idle", "Water_Swim_Fwd", "Fall_ToWater_InPlace"]:
        T.append(t(w, "Rifle_Idle", [off("IsWater")]))
    # Cover sides, walks, turns, aims and exits.
    for hl, hi_flag_r, hi_flag_l in (("Hi", "IsHiR", "IsHiL"), ("Lo", "IsLoR", "IsLoL")):
        c = "Cover" + hl + "_"
        T.append(t(c + "Idle2CoverR", c + "CoverR", exit=1))
        T.append(t(c + "Idle2CoverL", c + "CoverL", exit=1))
        for side, own, other in (("R", hi_flag_r, hi_flag_l), ("L", hi_flag_l, hi_flag_r)):
            cover = c + "Cover" + side
            other_side = "L" if side == "R" else "R"
            T.append(t(cover, c + "Cover" + side + "2Cover" + other_side, [on(other)]))
            T.append(t(c + "Cover" + side + "2Cover" + other_side, c + "Cover" + other_side, exit=1))
            T.append(t(cover, c + "Walk" + side, [on("IsWalk")]))
            T.append(t(c + "Walk" + side, cover, [off("IsWalk")]))
            T.append(t(cover, c + "Cover" + side + "2Aim" + side, [on("IsAim")]))
            T.append(t(c + "Cover" + side + "2Aim" + side, c + "Aim" + side, exit=1))
            T.append(t(c + "Aim" + side, c + "Aim" + side + "2Cover" + side, [off("IsAim")]))
            T.append(t(c + "Aim" + side + "2Cover" + side, cover, exit=1))
            run_out = c + ("CoverR2Idle_Right" if side == "R" else "CoverL2Idle_Left")
            T.append(t(cover, run_out, [on("IsRunOut")]))
            T.append(t(run_out, "Rifle_RunFwdLoop", exit=1))
            leave = c + ("CoverR2Idle" if side == "R" or hl == "Lo" else "CoverL2Idle")
            T.append(t(cover, leave, [off(own), off(other)]))
        T.append(t(c + "CoverR2Idle", "Rifle_Idle", exit=1))
        if hl == "Hi":
            T.append(t(c + "CoverL2Idle", "Rifle_Idle", exit=1))
        else:
            T.append(t(c + "CoverR", c + "CoverR2AimU", [on("IsAimTop")]))
            T.append(t(c + "CoverR2AimU", c + "AimU", exit=1))
            T.append(t(c + "AimU", c + "AimU2CoverR", [off("IsAimTop")]))
            T.append(t(c + "AimU2CoverR", c + "CoverR", exit=1))
            T.append(t(c + "CoverL", c + "CoverL2AimU", [on("IsAimTop")]))
            T.append(t(c + "CoverL2AimU", c + "AimU2", exit=1))
            T.append(t(c + "AimU2", c + "AimU2CoverL", [off("IsAimTop")]))
            T.append(t(c + "AimU2CoverL", c + "CoverL", exit=1))
        for side in ("R", "L"):
            T.append(t(c + "Cover" + side, "Rifle_Vault_1m", [on("IsVault")]))
    # Actions that end by themselves return to standing or running.
    for a in ["Holster", "Rifle_Reload_2", "Rifle_Melee_Hard", "Rifle_Grenade_Throw_Single", "Rifle_Grenade_Throw_Single2",
              "Rifle_Grenade_Throw_Single3", "Hit", "Rolling", "R_Rolling_Front", "R_Rolling_Back_02", "R_Rolling_Right",
              "R_Rolling_Left_02", "Slide", "Rifle_Vault_1m", "Climb2m", "Rifle_Jump_Platformer_Land", "Land_Roll"]:
        T.append(t(a, "Rifle_RunFwdLoop", [moving], exit=1))
        T.append(t(a, "Rifle_Idle", exit=1))
    T.append(t("Land_Fall", "Rifle_Jump_Platformer_Land", [off("IsLand")], duration=0.05))
    return T


# ---- the upper layers ------------------------------------------------------------------------

def minigun_hold():
    return [hold(SHR, [-30, -10, 0]), hold(ELR, [-70, 0, 0]), hold(SHL, [-40, 30, 0]), hold(ELL, [-60, 0, 0])]


def layers():
    params = [
        ("Horizontal", "float"), ("Vertical", "float"), ("InputMagnitude", "float"), ("SwimHorizontal", "float"),
        ("SwimVertical", "float"), ("VerAimAngle", "float"), ("WeaponNumber", "float"), ("GrenadeType", "float"),
        ("DeathType", "float"),
        ("IsWalk", "bool"), ("IsHiR", "bool"), ("IsHiL", "bool"), ("IsLoR", "bool"), ("IsLoL", "bool"),
        ("IsRunOut", "bool"), ("IsAim", "bool"), ("IsAimTop", "bool"), ("IsSprint", "bool"), ("IsRoll", "bool"),
        ("IsVault", "bool"), ("IsCrouch", "bool"), ("IsDown", "bool"), ("IsRevive", "bool"), ("IsShoot", "bool"),
        ("IsWater", "bool"), ("IsSwim", "bool"), ("IsUnderWater", "bool"), ("IsDive", "bool"), ("IsFall", "bool"),
        ("IsLand", "bool"), ("IsStopRU", "bool"), ("IsStopLU", "bool"), ("IsDrop", "bool"),
    ]
    base = {"name": "Base Layer", "weight": 1, "defaultState": "Rifle_Idle",
            "states": base_states(), "transitions": base_transitions()}
    # Layer 1: the arms hold the weapon (by "WeaponNumber"), shoot, aim and revive.
    # Rifle poses keep the base layer's arms; the minigun is held at the hip.
    hold_tree = {"type": "1d", "parameter": "WeaponNumber", "children": [
        {"threshold": 1}, {"threshold": 2, "tracks": minigun_hold()}]}
    move = {"name": "Move Layer", "weight": 1, "defaultState": "Hold", "states": [
        {"name": "Hold", "length": 1, "loop": True, "blendTree": hold_tree},
        {"name": "Shoot", "length": 0.12, "loop": True, "tracks": rifle_hold()[:2] + [
            rot(SHL, [(0, [-80, 40, 0]), (0.5, [-84, 40, 0]), (1, [-80, 40, 0])]),
            rot(ELL, [(0, [-45, 0, 0]), (1, [-45, 0, 0])]),
            rot(TORSO, [(0, [2, 0, 0]), (0.5, [-3, 0, 0]), (1, [2, 0, 0])])]},
        {"name": "Aim", "length": 1, "loop": True, "tracks": [hold(SHR, [-88, -5, 0]), hold(ELR, [-20, 0, 0]),
                                                             hold(SHL, [-88, 35, 0]), hold(ELL, [-30, 0, 0]),
                                                             hold(NECK, [5, 0, 0])]},
        {"name": "Revive", "length": 1, "loop": True, "tracks": [hold(SHR, [-40, 0, 0]), hold(SHL, [-40, 0, 0]),
                                                                hold(TORSO, [45, 0, 0])]}],
        "transitions": [
            t("*", "Revive", [on("IsRevive")]), t("Revive", "Hold", [off("IsRevive")]),
            t("Hold", "Shoot", [on("IsShoot")], duration=0), t("Shoot", "Hold", [off("IsShoot")], duration=0),
            t("Hold", "Aim", [on("IsAim")]), t("Aim", "Hold", [off("IsAim")]),
            t("Aim", "Shoot", [on("IsShoot")], duration=0)]}
    filler = lambda n: {"name": "Layer " + str(n), "weight": 0, "states": []}
    # Layer 6: the cover stance over the legs of the cover motions.
    cover = {"name": "Cover Layer", "weight": 0, "defaultState": "Cover", "states": [
        {"name": "Cover", "length": 1, "loop": True, "tracks": [hold(SHR, [-50, -20, 0]), hold(ELR, [-60, 0, 0]),
                                                               hold(SHL, [-60, 30, 0]), hold(ELL, [-70, 0, 0]),
                                                               hold(NECK, [0, 0, 0])]},
        {"name": "Cover Aim", "length": 1, "loop": True, "tracks": rifle_hold()}],
        "transitions": [t("Cover", "Cover Aim", [on("IsAim")]), t("Cover Aim", "Cover", [off("IsAim")])]}
    # Layer 8: crouched legs.
    crouch = {"name": "Crouch Layer", "weight": 0, "defaultState": "Stand", "states": [
        {"name": "Stand", "length": 1, "loop": True},
        {"name": "Crouch", "length": 1.5, "loop": True, "tracks": crouched()},
        {"name": "Crouch Walk", "length": 0.9, "loop": True, "tracks": crouched(True)}],
        "transitions": [t("Stand", "Crouch", [on("IsCrouch")]), t("Crouch", "Stand", [off("IsCrouch")]),
                        t("Crouch", "Crouch Walk", [gt("InputMagnitude", 0.1)]),
                        t("Crouch Walk", "Crouch", [lt("InputMagnitude", 0.1)]),
                        t("Crouch Walk", "Stand", [off("IsCrouch")])]}
    return {
        "kind": "animator",
        "parameters": [{"name": n, "type": k} for n, k in params],
        "layers": [base, move, filler(2), filler(3), filler(4), filler(5), cover, filler(7), crouch],
    }


# ---- materials and templates -------------------------------------------------------------------

PALETTES = {
    # name: (uniform, vest, skin, helmet, boots)
    "Campaign": ((0.30, 0.36, 0.22), (0.20, 0.24, 0.15), (0.80, 0.62, 0.48), (0.26, 0.32, 0.20), (0.12, 0.10, 0.08)),
    "Assault": ((0.22, 0.30, 0.45), (0.14, 0.18, 0.28), (0.78, 0.60, 0.46), (0.18, 0.24, 0.36), (0.10, 0.10, 0.12)),
    "Recon": ((0.46, 0.40, 0.28), (0.33, 0.28, 0.19), (0.62, 0.46, 0.34), (0.40, 0.35, 0.24), (0.14, 0.12, 0.09)),
    "Engineer": ((0.35, 0.35, 0.36), (0.55, 0.36, 0.12), (0.84, 0.66, 0.52), (0.62, 0.50, 0.12), (0.11, 0.11, 0.11)),
}
MAT = "Models/Player/Materials/"


def material(color, gloss=0.25):
    return {"kind": "material", "shader": "Standard", "properties": {"_Color": [*color, 1], "_Glossiness": gloss}}


def materials():
    out = {}
    for name, (uniform, vest, skin, helmet, boots) in PALETTES.items():
        out[name + "Uniform"] = material(uniform)
        out[name + "Vest"] = material(vest)
        out[name + "Helmet"] = material(helmet, 0.4)
        out[name + "Boots"] = material(boots)
        out[name + "Skin"] = material(skin, 0.15)
    out["Goggles"] = material((0.05, 0.06, 0.07), 0.8)
    out["Webbing"] = material((0.10, 0.10, 0.09))
    out["Marker"] = material((0.25, 0.75, 0.3), 0.0)
    return out


def part(name, mesh, p, s, mat, r=(0, 0, 0)):
    return {"name": name, "transform": {"position": list(p), "rotation": list(r), "scale": list(s)},
            "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [MAT + mat]}]}


def pivot(name, p, children, r=(0, 0, 0)):
    return {"name": name, "transform": {"position": list(p), "rotation": list(r)}, "children": children}


def arm(side, pal):
    sx = 1 if side == "R" else -1
    return pivot("Shoulder" + side, (0.27 * sx, 0.5, 0), [
        part("UpperArm" + side, "Capsule", (0, -0.15, 0), (0.12, 0.16, 0.12), pal + "Uniform"),
        part("Pad" + side, "Sphere", (0, 0, 0), (0.16, 0.13, 0.16), pal + "Vest"),
        pivot("Elbow" + side, (0, -0.3, 0), [
            part("ForeArm" + side, "Capsule", (0, -0.13, 0), (0.1, 0.14, 0.1), pal + "Uniform"),
            part("Hand" + side, "Sphere", (0, -0.29, 0), (0.09, 0.1, 0.09), pal + "Skin")])])


def leg(side, pal):
    sx = 1 if side == "R" else -1
    return pivot("Hip" + side, (0.11 * sx, -0.02, 0), [
        part("Thigh" + side, "Capsule", (0, -0.22, 0), (0.15, 0.23, 0.15), pal + "Uniform"),
        pivot("Knee" + side, (0, -0.45, 0), [
            part("Shin" + side, "Capsule", (0, -0.2, 0), (0.12, 0.21, 0.12), pal + "Uniform"),
            part("Boot" + side, "Cube", (0, -0.43, 0.04), (0.13, 0.09, 0.24), pal + "Boots")])])


def model(pal, class_index=0):
    torso = pivot("Torso", (0, 0.05, 0), [
        part("Chest", "Cube", (0, 0.3, 0), (0.42, 0.5, 0.24), pal + "Uniform"),
        part("Vest", "Cube", (0, 0.33, 0), (0.46, 0.4, 0.29), pal + "Vest"),
        part("Pouches", "Cube", (0, 0.16, 0.15), (0.36, 0.1, 0.06), "Webbing"),
        part("Pack", "Cube", (0, 0.32, -0.2), (0.3, 0.36, 0.14), pal + "Vest"),
        pivot("Neck", (0, 0.58, 0), [
            part("Head", "Sphere", (0, 0.14, 0.01), (0.22, 0.25, 0.23), pal + "Skin"),
            part("Helmet", "Sphere", (0, 0.21, 0), (0.27, 0.17, 0.29), pal + "Helmet"),
            part("Brim", "Cylinder", (0, 0.18, 0.01), (0.29, 0.012, 0.31), pal + "Helmet"),
            part("Goggles", "Cube", (0, 0.15, 0.11), (0.18, 0.05, 0.04), "Goggles")]),
        arm("R", pal), arm("L", pal),
        # The weapon bones: in the hands, and slung across the back.
        pivot("GunHand", (0.12, 0.38, 0.27), [],
              bone_rotation(HAND_POSE_ENGINEER if class_index == 2 else HAND_POSE)),
        pivot("GunBack", (0.2, 0.25, -0.3), [],
              bone_rotation(BACK_POSE, _qmul(_axis(35, (0, 0, 1)), _axis(-90, (1, 0, 0))))),
    ])
    hips = pivot("Hips", (0, HIPS_Y, 0), [
        part("Pelvis", "Cube", (0, 0.02, 0), (0.36, 0.16, 0.22), pal + "Uniform"),
        part("Belt", "Cube", (0, 0.08, 0), (0.38, 0.05, 0.24), "Webbing"),
        torso, leg("R", pal), leg("L", pal)])
    return pivot("Model", (0, 0, 0), [hips])


BONES = ["Model/Hips/Torso/GunHand", "Model/Hips/Torso/GunBack"]


def camera_object(online):
    comps = [
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "depth": 0},
        {"type": "AudioListener"},
        {"type": "Graph", "program": "Soldier.Camera"},
        {"type": "BrokenGlassFilterA", "enabled": False},
        {"type": "BrokenGlassFilterB", "enabled": False},
        {"type": "LensFilter", "enabled": False},
        {"type": "UnderwaterFilter", "enabled": False},
        {"type": "MovieBlurFilter", "enabled": False},
        {"type": "BlueprintFilter", "enabled": False},
        {"type": "ColorGrading", "enabled": False},
        {"type": "AmbientOcclusion", "enabled": False},
        {"type": "BloomDofEffect", "enabled": False, "bloom": False},
    ]
    cam = {"name": "GameCamera", "tag": "MainCamera",
           "transform": {"position": [0, 0, 0.2]}, "components": comps}
    if online:
        cam["children"] = [{"name": "SubCamera", "components": [{"type": "Camera", "depth": 2, "fieldOfView": 60}],
                            "active": False}]
    return cam


def rig(online):
    """The locomotion graphs and the camera rig, below the soldier object."""
    aim = {"name": "Aim", "transform": {"position": [0, 0, 0.2]},
           "components": [{"type": "Graph", "program": "Soldier.Aim", "variables": [
               {"name": "Camera", "type": "object", "value": "../CameraArm/CameraBase/" + "GameCamera"},
               {"name": "Body", "type": "object", "value": "../../.."}]}]}
    look = {"name": "Look", "transform": {"position": [0, 1.5, 0]},
            "components": [{"type": "Graph", "program": "Soldier.Look", "variables": [
                {"name": "Body", "type": "object", "value": "../.."}]}],
            "children": [
                {"name": "CameraArm", "transform": {"position": [0.55, 0.15, -2.6]},
                 "children": [{"name": "CameraBase", "children": [camera_object(online)]}]},
                aim]}
    # The gun pivot sits about a metre behind the muzzle: the flash spawns 1 m ahead of it.
    gun = {"name": "Gun", "transform": {"position": [0.12, 1.36, -0.1]},
           "components": [{"type": "Graph", "program": "Soldier.Gun", "variables": [
               {"name": "Aim", "type": "object", "value": "../Look/Aim"}]}]}
    move = {"name": "Move", "components": [{"type": "Graph", "program": "Soldier.Move", "variables": [
        {"name": "Body", "type": "object", "value": "../.."},
        {"name": "DecayAnimator", "type": "bool", "value": not online},
        {"name": "DetectDrops", "type": "bool", "value": True}]}]}
    direction = {"name": "Direction", "components": [{"type": "Graph", "program": "Soldier.Direction", "variables": [
        {"name": "Body", "type": "object", "value": "../.."},
        {"name": "Look", "type": "object", "value": "../Look"}]}]}
    rig_children = [move, direction, look, gun]
    if online:
        # Under the local soldier's feet; remote copies switch it off.
        rig_children.append(part("Marker", "Cylinder", (0, 0.02, 0), (0.9, 0.005, 0.9), "Marker"))
    return {"name": "Rig", "children": rig_children}


def soldier_object(online, pal, class_index, autoshoot):
    cam_path = "Rig/Look/CameraArm/CameraBase/" + "GameCamera"
    node = {"type": "PlayerNode" if online else "PlayerNodeS",
            "FSM_Move": "Rig/Move", "FSM_Direction": "Rig/Direction", "FSM_Look": "Rig/Look", "FSM_Gun": "Rig/Gun",
            "FSM_Camera": cam_path, "FSM_Aim": "Rig/Look/Aim", "m_VRCamera": cam_path,
            "m_idxClass": class_index, "m_bAutoshoot": autoshoot}
    if online:
        node["m_transCameraBase"] = "Rig/Look/CameraArm/CameraBase"
        node["m_tranTarget"] = "Rig/Marker"
    comps = [
        node,
        {"type": "Animator", "controller": "Soldier", "applyRootMotion": True},
        {"type": "Rigidbody", "mass": 80, "constraints": 112, "drag": 0},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0], "friction": 0},
        {"type": "GearManager" if online else "GearManagerS", "m_transBone": BONES, "m_idxClass": class_index},
    ]
    return comps, [model(pal, class_index), rig(online)]


def campaign_template():
    comps, children = soldier_object(False, "Campaign", 0, False)
    # The soldier object must be the root's child "soldier_1"; paths in the
    # template are relative to the template root.
    for c in comps:
        for k, v in list(c.items()):
            if isinstance(v, str) and (v.startswith("Rig/") or v.startswith("Model/")):
                c[k] = "soldier_1/" + v
            if isinstance(v, list) and v and all(isinstance(e, str) and e.startswith("Model/") for e in v):
                c[k] = ["soldier_1/" + e for e in v]
    return {"name": "PlayerSoldier05",
            "components": [{"type": "EntityNode", "m_Player": "soldier_1"}],
            "children": [{"name": "soldier_1", "tag": "Player", "components": comps, "children": children}]}


def online_template(name, pal, class_index):
    # Remote copies sync transform, base-layer state and animator parameters.
    comps, children = soldier_object(True, pal, class_index, False)
    comps.insert(0, {"type": "NetView", "syncTransform": True, "syncAnimator": True})
    return {"name": "soldier_1", "tag": "Player", "components": comps, "children": children}


def player_camera_template():
    return {"name": "prefPlayerCamera", "components": [
        {"type": "Camera", "fieldOfView": 60, "depth": 1, "nearClipPlane": 0.1}, {"type": "PlayerCam"}]}


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, sort_keys=False)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    a = ap.parse_args()
    d = os.path.normpath(a.data)
    write(os.path.join(d, "animators", "Soldier.json"), layers())
    for name, m in materials().items():
        write(os.path.join(d, "resources", MAT + name + ".json"), m)
    write(os.path.join(d, "resources", "Models", "Player", "PlayerSoldier05.json"), campaign_template())
    write(os.path.join(d, "resources", "PlayerSoldier.json"), online_template("PlayerSoldier", "Assault", 0))
    write(os.path.join(d, "resources", "PlayerSoldier02.json"), online_template("PlayerSoldier02", "Recon", 1))
    write(os.path.join(d, "resources", "PlayerSoldier03.json"), online_template("PlayerSoldier03", "Engineer", 2))
    write(os.path.join(d, "resources", "Models", "FX", "prefPlayerCamera.json"), player_camera_template())


if __name__ == "__main__":
    main()
