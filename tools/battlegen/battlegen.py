#!/usr/bin/env python3
"""Writes the campaign battle's data: the enemy animator controllers
(data/animators/NPC_*.json), the thirteen enemy templates "Models/NPC/...",
the battle's effect templates under "Models/FX/", the reward popup and the
battle screen under "UI/Canvas/", the dissolve and guide-line textures, and
the test stage scene "BattleTest".

    python3 tools/battlegen/battlegen.py [--data data]

Enemies are primitive figures on a small skeleton of pivots (hips, torso,
neck, shoulders, elbows, hips, knees); the controllers' keyframed tracks turn
those pivots. Deterministic output.
"""
import argparse
import json
import math
import os
import random
import struct
import zlib


def motion_hash(path):
    h = zlib.crc32(path.encode("utf-8")) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h


# ---- the enemies' motion values (NPCNodeS::MOTION) --------------------------------------

MOTIONS = {
    "Rifle_Idle": 324112081, "CoverLo_Idle2CoverR": -830886652, "CoverLo_CoverR": 584143316,
    "CoverLo_CoverR2AimU": -1778201628, "CoverLo_AimU": -720293259, "CoverLo_AimU2CoverR": 334659791,
    "CoverLo_CoverR2Idle": 1689022901, "Zombie_Crawl_2_to_Stand": 540309552,
    "Wall_Climb_Mount_1m_ToStand": 2120522373, "Jog_Fwd_Jump": 788460410, "Fall": 1914514016,
    "Jump_Land": 558702772, "Sit_Out_Of_Ground": -1553979363, "Sit_Idle_1": -1673568963,
    "Zombie_Walk_F_3_Loop_IPC": 81563449, "Zombie_Walk_F_3_KnockBack_Walk": -1005802792, "Attack_1": 1130333774,
}
# The controller state that carries each motion value.
MOTION_STATE = {
    "Rifle_Idle": "RifleIdle", "Zombie_Walk_F_3_Loop_IPC": "Walk", "Zombie_Walk_F_3_KnockBack_Walk": "Hit",
    "Attack_1": "Attack", "Jog_Fwd_Jump": "Jump",
}

# ---- skeleton paths (relative to the enemy root) ------------------------------------------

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
WINGR = TORSO + "/WingR"
WINGL = TORSO + "/WingL"
HIPS_Y = 0.95


def rot(target, keys):
    return {"target": target, "property": "localRotation", "keys": [{"t": t, "v": v} for t, v in keys]}


def pos(target, keys):
    return {"target": target, "property": "localPosition", "keys": [{"t": t, "v": v} for t, v in keys]}


def hold(target, v, prop="localRotation"):
    return {"target": target, "property": prop, "keys": [{"t": 0, "v": v}]}


def swing(target, a, b, axis=0, base=(0, 0, 0)):
    def at(angle):
        v = list(base)
        v[axis] = angle
        return v
    return rot(target, [(0, at(a)), (0.5, at(b)), (1, at(a))])


def ramp(target, a, b, prop="localRotation", t0=0.0, t1=1.0):
    return {"target": target, "property": prop, "keys": [{"t": t0, "v": a}, {"t": t1, "v": b}]}


# ---- poses ---------------------------------------------------------------------------------

def shamble(amp=22, lurch=14, arms=-80):
    """The zombie walk: stiff legs, a lurching torso, arms reaching forward."""
    return [
        swing(HIPL, -amp, amp), swing(HIPR, amp, -amp),
        rot(KNL, [(0, [5, 0, 0]), (0.25, [35, 0, 0]), (0.5, [5, 0, 0]), (1, [5, 0, 0])]),
        rot(KNR, [(0, [5, 0, 0]), (0.5, [5, 0, 0]), (0.75, [35, 0, 0]), (1, [5, 0, 0])]),
        rot(TORSO, [(0, [lurch, 0, -6]), (0.5, [lurch + 4, 0, 6]), (1, [lurch, 0, -6])]),
        rot(NECK, [(0, [10, 0, 12]), (0.5, [16, 0, -8]), (1, [10, 0, 12])]),
        rot(SHR, [(0, [arms, -8, 0]), (0.5, [arms + 10, -8, 0]), (1, [arms, -8, 0])]),
        rot(SHL, [(0, [arms + 12, 8, 0]), (0.5, [arms, 8, 0]), (1, [arms + 12, 8, 0])]),
        hold(ELR, [-10, 0, 0]), hold(ELL, [-15, 0, 0]),
        pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.25, [0, HIPS_Y + 0.03, 0]), (0.5, [0, HIPS_Y, 0]),
                   (0.75, [0, HIPS_Y + 0.03, 0]), (1, [0, HIPS_Y, 0])]),
    ]


def march():
    """The rifle soldier's walk, the rifle held forward."""
    return [
        swing(HIPL, -28, 28), swing(HIPR, 28, -28),
        rot(KNL, [(0, [10, 0, 0]), (0.25, [55, 0, 0]), (0.5, [10, 0, 0]), (1, [10, 0, 0])]),
        rot(KNR, [(0, [10, 0, 0]), (0.5, [10, 0, 0]), (0.75, [55, 0, 0]), (1, [10, 0, 0])]),
        hold(TORSO, [6, 0, 0])] + rifle_hold()


def rifle_hold():
    return [hold(SHR, [-78, -10, 0]), hold(ELR, [-35, 0, 0]), hold(SHL, [-80, 40, 0]), hold(ELL, [-45, 0, 0])]


def stand(arms=None):
    return [pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.5, [0, HIPS_Y - 0.015, 0]), (1, [0, HIPS_Y, 0])]),
            rot(TORSO, [(0, [8, 0, 0]), (0.5, [11, 0, 0]), (1, [8, 0, 0])])] + (arms or [
                hold(SHR, [-20, 0, 10]), hold(SHL, [-20, 0, -10]), hold(ELR, [-20, 0, 0]), hold(ELL, [-20, 0, 0])])


def lying(prone, y=0.2):
    return [hold(HIPS, [0, y, 0], "localPosition"), hold(HIPS, [80 if prone else -85, 0, 0]),
            hold(SHR, [-150, 0, 20]), hold(SHL, [-150, 0, -20]), hold(KNL, [10, 0, 0]), hold(KNR, [15, 0, 0])]


def crouched():
    return [hold(HIPS, [0, 0.55, 0], "localPosition"), hold(TORSO, [25, 0, 0]),
            hold(HIPL, [-80, 0, 0]), hold(HIPR, [-55, 0, 0]), hold(KNL, [100, 0, 0]), hold(KNR, [115, 0, 0])]


def state(name, length=1.0, loop=False, **kw):
    s = {"name": name, "length": length, "loop": loop}
    motion = next((m for m, n in MOTION_STATE.items() if n == name), name)
    if motion in MOTIONS and motion_hash("Base Layer." + name) != MOTIONS[motion]:
        s["hash"] = MOTIONS[motion]
    s.update(kw)
    return s


def t(a, b, conds=None, exit_time=None, duration=0.1):
    tr = {"from": a, "to": b, "duration": duration}
    if conds:
        tr["conditions"] = conds
    if exit_time is not None:
        tr["exitTime"] = exit_time
    return tr


def on(p):
    return {"param": p}


def off(p):
    return {"param": p, "mode": "ifNot"}


# ---- controllers --------------------------------------------------------------------------------

KINDS = {
    # name: walk tracks, attack length, attack tracks
    "Zombie": dict(walk=shamble(), attack=1.0),
    "Monster": dict(walk=shamble(amp=18, lurch=30, arms=-60), attack=1.1),
    "Soldier": dict(walk=march(), attack=1.0),
    "Fly": dict(walk=[], attack=1.0),
    "Boss": dict(walk=shamble(amp=16, lurch=20, arms=-50), attack=2.2),
}


def attack_tracks(kind, length):
    if kind == "Boss":
        # A slow two-handed smash: raised by the strike time, down at it.
        return [rot(SHR, [(0, [-60, 0, 0]), (0.35, [-175, 0, 0]), (0.7, [-40, 0, 0]), (1, [-60, 0, 0])]),
                rot(SHL, [(0, [-60, 0, 0]), (0.35, [-175, 0, 0]), (0.7, [-40, 0, 0]), (1, [-60, 0, 0])]),
                rot(TORSO, [(0, [10, 0, 0]), (0.35, [-15, 0, 0]), (0.7, [45, 0, 0]), (1, [10, 0, 0])]),
                pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.7, [0, HIPS_Y - 0.25, 0]), (1, [0, HIPS_Y, 0])])]
    return [rot(SHR, [(0, [-80, 0, 0]), (0.2, [-150, 0, 0]), (0.35, [-30, 0, 0]), (1, [-80, 0, 0])]),
            rot(SHL, [(0, [-80, 0, 0]), (0.3, [-150, 0, 0]), (0.45, [-40, 0, 0]), (1, [-80, 0, 0])]),
            rot(TORSO, [(0, [10, 0, 0]), (0.3, [35, 0, 0]), (1, [10, 0, 0])])]


def base_states(kind):
    k = KINDS[kind]
    walk = k["walk"]
    S = []
    add = S.append
    add(state("Walk", 1.1 if kind != "Boss" else 1.6, True, tracks=walk))
    add(state("Idle", 2.0, True, tracks=stand()))
    add(state("Attack", k["attack"], tracks=attack_tracks(kind, k["attack"])))
    add(state("Hit", 0.6, tracks=[rot(TORSO, [(0, [0, 0, 0]), (0.2, [-35, 0, 0]), (1, [10, 0, 0])]),
                                  rot(NECK, [(0, [0, 0, 0]), (0.2, [-30, 0, 0]), (1, [10, 0, 0])]),
                                  rot(SHR, [(0, [-60, 0, 0]), (0.2, [-20, 0, 30]), (1, [-70, 0, 0])]),
                                  rot(SHL, [(0, [-60, 0, 0]), (0.2, [-20, 0, -30]), (1, [-70, 0, 0])])]))
    add(state("Death", 1.2, tracks=[
        rot(HIPS, [(0, [0, 0, 0]), (0.6, [-60, 0, 0]), (1, [-88, 0, 0])]),
        pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.6, [0, 0.5, -0.3]), (1, [0, 0.18, -0.6])]),
        rot(SHR, [(0, [-40, 0, 0]), (1, [-160, 0, 40])]), rot(SHL, [(0, [-40, 0, 0]), (1, [-150, 0, -50])]),
        rot(KNL, [(0, [0, 0, 0]), (1, [30, 0, 0])])]))
    add(state("Shout", 1.6, tracks=[rot(NECK, [(0, [0, 0, 0]), (0.3, [-40, 0, 0]), (0.8, [-40, 0, 0]), (1, [0, 0, 0])]),
                                    rot(TORSO, [(0, [5, 0, 0]), (0.3, [-20, 0, 0]), (0.8, [-20, 0, 0]), (1, [10, 0, 0])]),
                                    rot(SHR, [(0, [-20, 0, 0]), (0.3, [-30, 0, 70]), (0.8, [-30, 0, 70]), (1, [-70, 0, 0])]),
                                    rot(SHL, [(0, [-20, 0, 0]), (0.3, [-30, 0, -70]), (0.8, [-30, 0, -70]), (1, [-70, 0, 0])])]))
    # Crawling on the ground, then getting up.
    add(state("Crawl", 3.0, rootVelocity=[0, 0, 0.4], tracks=lying(True) + [
        swing(SHR, -170, -120), swing(SHL, -120, -170)]))
    add(state("Zombie_Crawl_2_to_Stand", 1.2, tracks=[
        ramp(HIPS, [0, 0.2, 0], [0, HIPS_Y, 0], "localPosition"), ramp(HIPS, [80, 0, 0], [0, 0, 0]),
        ramp(KNL, [10, 0, 0], [0, 0, 0]), ramp(SHR, [-150, 0, 20], [-80, 0, 0]), ramp(SHL, [-150, 0, -20], [-80, 0, 0])]))
    # Climbing up a wall, over its edge, then a jump or a fall.
    add(state("Climb", 1.6, rootVelocity=[0, 1.2, 0.1], tracks=[
        swing(SHR, -175, -130), swing(SHL, -130, -175), swing(HIPL, -70, -20), swing(HIPR, -20, -70),
        hold(KNL, [80, 0, 0]), hold(KNR, [80, 0, 0])]))
    add(state("Wall_Climb_Mount_1m_ToStand", 1.0, rootVelocity=[0, 0.8, 1.0], tracks=[
        ramp(SHR, [-170, 0, 0], [-60, 0, 0]), ramp(SHL, [-170, 0, 0], [-60, 0, 0]),
        ramp(HIPL, [-90, 0, 0], [0, 0, 0]), ramp(KNL, [110, 0, 0], [0, 0, 0]), ramp(TORSO, [40, 0, 0], [10, 0, 0])]))
    add(state("Jump", 0.6, rootVelocity=[0, 2.5, 2.5], tracks=[
        hold(SHR, [-150, 0, 30]), hold(SHL, [-150, 0, -30]), hold(HIPL, [-60, 0, 0]), hold(KNL, [90, 0, 0]),
        hold(HIPR, [10, 0, 0])]))
    add(state("Fall", 0.5, True, rootVelocity=[0, -6.0, 0.4], tracks=[
        swing(SHR, -160, -130, 2, (0, 0, 30)), swing(SHL, -130, -160, 2, (0, 0, -30)), swing(HIPL, -30, 10),
        swing(HIPR, 10, -30), hold(KNL, [40, 0, 0]), hold(KNR, [30, 0, 0])]))
    add(state("Land", 0.6, tracks=crouched()[:1] + [ramp(HIPS, [0, 0.55, 0], [0, HIPS_Y, 0], "localPosition"),
                                                     ramp(KNL, [100, 0, 0], [0, 0, 0]), ramp(KNR, [100, 0, 0], [0, 0, 0]),
                                                     ramp(HIPL, [-70, 0, 0], [0, 0, 0]), ramp(HIPR, [-70, 0, 0], [0, 0, 0])]))
    add(state("Jump_Land", 0.5, tracks=[ramp(HIPS, [0, 0.6, 0], [0, HIPS_Y, 0], "localPosition")]))
    # Lying in wait on the ground, then rising out of it.
    add(state("Ground", 2.0, tracks=lying(False, 0.12) + [
        rot(SHR, [(0, [-150, 0, 20]), (0.7, [-150, 0, 20]), (0.85, [-120, 0, 40]), (1, [-150, 0, 20])])]))
    add(state("Sit_Out_Of_Ground", 1.0, tracks=[
        ramp(HIPS, [0, 0.12, 0], [0, HIPS_Y, 0], "localPosition"), ramp(HIPS, [-85, 0, 0], [0, 0, 0]),
        ramp(SHR, [-150, 0, 20], [-80, 0, 0]), ramp(SHL, [-150, 0, -20], [-80, 0, 0])]))
    add(state("Sit_Idle_1", 2.0, True, tracks=crouched()))
    # Hanging from the ceiling, head down.
    add(state("Celing_Idle", 2.0, True, tracks=[
        hold(M, [0, 1.95, 0], "localPosition"), hold(M, [180, 0, 0]),
        swing(SHR, -170, -150), swing(SHL, -150, -170), hold(KNL, [60, 0, 0]), hold(KNR, [60, 0, 0])]))
    # The rifle soldier's idle and low cover.
    add(state("RifleIdle", 2.0, True, tracks=stand(rifle_hold())))
    add(state("CoverLo_Idle2CoverR", 0.4, tracks=crouched() + rifle_hold()))
    add(state("CoverLo_CoverR", 1.5, True, tracks=crouched() + [hold(SHR, [-40, -20, 0]), hold(ELR, [-70, 0, 0]),
                                                                 hold(SHL, [-50, 30, 0]), hold(ELL, [-70, 0, 0])]))
    add(state("CoverLo_CoverR2AimU", 0.3, tracks=[ramp(HIPS, [0, 0.55, 0], [0, 0.85, 0], "localPosition")] + rifle_hold()))
    add(state("CoverLo_AimU", 1.0, True, tracks=[hold(HIPS, [0, 0.85, 0], "localPosition"), hold(HIPL, [-40, 0, 0]),
                                                   hold(KNL, [70, 0, 0]), hold(HIPR, [-20, 0, 0]), hold(KNR, [40, 0, 0])]
          + rifle_hold()))
    add(state("CoverLo_AimU2CoverR", 0.3, tracks=[ramp(HIPS, [0, 0.85, 0], [0, 0.55, 0], "localPosition")] + rifle_hold()))
    add(state("CoverLo_CoverR2Idle", 0.4, tracks=[ramp(HIPS, [0, 0.55, 0], [0, HIPS_Y, 0], "localPosition")] + rifle_hold()))
    if kind == "Fly":
        # A flyer has no legs to walk on: every state hovers, with a bob.
        for s in S:
            if s["name"] in ("Walk", "Idle", "RifleIdle"):
                s["tracks"] = [pos(HIPS, [(0, [0, HIPS_Y, 0]), (0.5, [0, HIPS_Y + 0.12, 0]), (1, [0, HIPS_Y, 0])]),
                               swing(TORSO, 4, -4, 2)]
            s.pop("rootVelocity", None)
            # The flyer's rig has no limbs.
            s["tracks"] = [tr for tr in s.get("tracks", []) if tr["target"] in (M, HIPS, TORSO)]
        death = next(s for s in S if s["name"] == "Death")
        death["tracks"] = [ramp(HIPS, [0, HIPS_Y, 0], [0, -1.2, 0], "localPosition"),
                           ramp(HIPS, [0, 0, 0], [35, 0, 60])]
    return S


def base_transitions():
    walk = "Walk"
    return [
        t(walk, "Attack", [on("IsAttack")], duration=0.05),
        t("Attack", walk, exit_time=1.0),
        t("Hit", walk, exit_time=1.0),
        t("Shout", walk, exit_time=1.0),
        t("Land", walk, exit_time=1.0),
        t("Jump_Land", walk, exit_time=1.0),
        t("Crawl", "Zombie_Crawl_2_to_Stand", exit_time=1.0),
        t("Zombie_Crawl_2_to_Stand", walk, exit_time=1.0),
        t("Climb", "Wall_Climb_Mount_1m_ToStand", exit_time=1.0, duration=0),
        t("Wall_Climb_Mount_1m_ToStand", "Jump", [on("IsClimb")], exit_time=1.0, duration=0),
        t("Wall_Climb_Mount_1m_ToStand", "Fall", [off("IsClimb")], exit_time=1.0, duration=0),
        t("Jump", "Fall", exit_time=1.0, duration=0),
        t("Ground", "Sit_Out_Of_Ground", exit_time=1.0),
        t("Sit_Out_Of_Ground", walk, exit_time=1.0),
        t("RifleIdle", "CoverLo_Idle2CoverR", [on("IsLoR")]),
        t("CoverLo_Idle2CoverR", "CoverLo_CoverR", exit_time=1.0, duration=0),
        t("CoverLo_CoverR", "CoverLo_CoverR2AimU", [on("IsAimTop")]),
        t("CoverLo_CoverR", "CoverLo_CoverR2Idle", [off("IsLoR")]),
        t("CoverLo_CoverR2AimU", "CoverLo_AimU", exit_time=1.0, duration=0),
        t("CoverLo_AimU", "CoverLo_AimU2CoverR", [off("IsAimTop")]),
        t("CoverLo_AimU2CoverR", "CoverLo_CoverR", exit_time=1.0, duration=0),
        t("CoverLo_CoverR2Idle", "RifleIdle", exit_time=1.0, duration=0),
    ]


def controller(kind):
    params = [("WalkIndex", "float"), ("AttackIndex", "float"), ("HitIndex", "float"), ("DeathIndex", "float"),
              ("HorAimAngle", "float"), ("IsAttack", "bool"), ("IsClimb", "bool"), ("IsLoR", "bool"),
              ("IsAimTop", "bool"), ("IsShoot", "bool")]
    layers = [{"name": "Base Layer", "weight": 1, "defaultState": "Walk", "states": base_states(kind),
               "transitions": base_transitions()}]
    if kind in ("Soldier", "Fly"):
        # The recoil of each shot over whatever the legs do.
        if kind == "Soldier":
            recoil = [rot(SHR, [(0, [-84, -10, 0]), (0.5, [-78, -10, 0]), (1, [-84, -10, 0])]),
                      hold(ELR, [-30, 0, 0]), hold(SHL, [-84, 40, 0]), hold(ELL, [-45, 0, 0]),
                      rot(TORSO, [(0, [2, 0, 0]), (0.5, [-3, 0, 0]), (1, [2, 0, 0])])]
        else:
            recoil = [rot(TORSO, [(0, [0, 0, 0]), (0.5, [-6, 0, 0]), (1, [0, 0, 0])])]
        layers.append({"name": "Shoot Layer", "weight": 1, "defaultState": "Empty", "states": [
            {"name": "Empty", "length": 1, "loop": True},
            {"name": "Shoot", "length": 0.2, "loop": True, "tracks": recoil}],
            "transitions": [t("Empty", "Shoot", [on("IsShoot")], duration=0), t("Shoot", "Empty", [off("IsShoot")], duration=0)]})
    if kind == "Fly":
        layers.append({"name": "Wing Layer", "weight": 1, "defaultState": "Flap", "states": [
            {"name": "Flap", "length": 0.25, "loop": True, "tracks": [
                rot(WINGR, [(0, [0, 0, -25]), (0.5, [0, 0, 30]), (1, [0, 0, -25])]),
                rot(WINGL, [(0, [0, 0, 25]), (0.5, [0, 0, -30]), (1, [0, 0, 25])])]}]})
    return {"kind": "animator", "parameters": [{"name": n, "type": k} for n, k in params], "layers": layers}


# ---- the figures ----------------------------------------------------------------------------------

def prim(name, mesh, p, s, color, r=(0, 0, 0), shader="Standard", tag=None):
    o = {"name": name, "transform": {"position": list(p), "rotation": list(r), "scale": list(s)},
         "components": [{"type": "MeshFilter", "mesh": mesh},
                        {"type": "MeshRenderer", "color": [*color, 1] if len(color) == 3 else list(color),
                         "shader": shader}]}
    if tag:
        o["tag"] = tag
    return o


def pivot(name, p, children, r=(0, 0, 0), s=None):
    o = {"name": name, "transform": {"position": list(p), "rotation": list(r)}, "children": children}
    if s:
        o["transform"]["scale"] = list(s)
    return o


def eyes(color, z=0.11, y=0.16):
    # Glowing eyes stay bright while the body dissolves.
    return [prim("EyeR", "Sphere", (0.05, y, z), (0.045, 0.03, 0.02), color, shader="Unlit/Color", tag="Respawn"),
            prim("EyeL", "Sphere", (-0.05, y, z), (0.045, 0.03, 0.02), color, shader="Unlit/Color", tag="Respawn")]


def humanoid(pal, bulk=1.0, horns=False, helmet=False, rifle=False, mask=True, tatters=True):
    skin, cloth, pants, eye = pal["skin"], pal["cloth"], pal["pants"], pal["eye"]
    w = bulk

    def arm(side):
        sx = 1 if side == "R" else -1
        fore = [prim("ForeArm" + side, "Capsule", (0, -0.15, 0), (0.1 * w, 0.16, 0.1 * w), skin),
                prim("Hand" + side, "Sphere", (0, -0.32, 0), (0.1 * w, 0.11, 0.1 * w), skin)]
        if horns:
            fore.append(prim("Claw" + side, "Cube", (0, -0.42, 0.03), (0.05, 0.12, 0.05), (0.85, 0.82, 0.7)))
        if rifle and side == "R":
            fore.append(pivot("Rifle", (0, -0.3, 0.05), [
                prim("Body", "Cube", (0, 0, 0.22), (0.06, 0.09, 0.62), (0.12, 0.12, 0.13)),
                prim("Mag", "Cube", (0, -0.08, 0.15), (0.04, 0.12, 0.07), (0.1, 0.1, 0.1)),
                prim("Stock", "Cube", (0, -0.02, -0.12), (0.05, 0.1, 0.2), (0.25, 0.18, 0.1)),
                pivot("Muzzle", (0, 0.0, 0.58), [])], r=(90, 0, 0)))
        return pivot("Shoulder" + side, (0.27 * sx * w, 0.5, 0), [
            prim("UpperArm" + side, "Capsule", (0, -0.15, 0), (0.12 * w, 0.17, 0.12 * w), cloth if tatters else skin),
            pivot("Elbow" + side, (0, -0.3, 0), fore)])

    def leg(side):
        sx = 1 if side == "R" else -1
        return pivot("Hip" + side, (0.11 * sx * w, -0.02, 0), [
            prim("Thigh" + side, "Capsule", (0, -0.22, 0), (0.15 * w, 0.23, 0.15 * w), pants),
            pivot("Knee" + side, (0, -0.45, 0), [
                prim("Shin" + side, "Capsule", (0, -0.2, 0), (0.12 * w, 0.21, 0.12 * w), pants if tatters else skin),
                prim("Foot" + side, "Cube", (0, -0.43, 0.04), (0.12 * w, 0.08, 0.22), (0.15, 0.12, 0.1))])])

    head = [prim("Head", "Sphere", (0, 0.14, 0.01), (0.23 * w, 0.26, 0.24), skin),
            prim("Jaw", "Cube", (0, 0.04, 0.07), (0.14 * w, 0.06, 0.1), pal.get("jaw", skin))] + eyes(eye)
    if horns:
        head += [prim("HornR", "Capsule", (0.12, 0.3, 0), (0.05, 0.14, 0.05), (0.85, 0.8, 0.7), r=(0, 0, -35)),
                 prim("HornL", "Capsule", (-0.12, 0.3, 0), (0.05, 0.14, 0.05), (0.85, 0.8, 0.7), r=(0, 0, 35))]
    if helmet:
        head += [prim("Helmet", "Sphere", (0, 0.21, 0), (0.28, 0.17, 0.3), (0.2, 0.22, 0.2)),
                 prim("Visor", "Cube", (0, 0.15, 0.12), (0.19, 0.05, 0.04), (0.05, 0.06, 0.07))]
    if mask:
        # The fury mask, shown only while furious.
        head.append({"name": "Mask", "active": False,
                     "transform": {"position": [0, 0.15, 0.12], "scale": [0.26, 0.12, 0.06]},
                     "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                    {"type": "MeshRenderer", "color": [1, 0.12, 0.05, 1], "shader": "Unlit/Color"}],
                     "tag": "Respawn"})
    torso_parts = [prim("Chest", "Cube", (0, 0.3, 0), (0.42 * w, 0.5, 0.24 * w), cloth),
                   prim("Belly", "Cube", (0, 0.08, 0.02), (0.36 * w, 0.16, 0.22 * w), skin if tatters else cloth)]
    if tatters:
        torso_parts.append(prim("Rag", "Cube", (0.08, 0.18, 0.13 * w), (0.2, 0.22, 0.02), pal.get("blood", (0.35, 0.05, 0.04))))
    if horns:
        torso_parts.append(prim("Hump", "Sphere", (0, 0.5, -0.12), (0.5 * w, 0.3, 0.3 * w), skin))
    torso = pivot("Torso", (0, 0.05, 0), torso_parts + [pivot("Neck", (0, 0.58, 0), head), arm("R"), arm("L")])
    hips = pivot("Hips", (0, HIPS_Y, 0), [prim("Pelvis", "Cube", (0, 0.02, 0), (0.36 * w, 0.16, 0.22 * w), pants),
                                          torso, leg("R"), leg("L")])
    return hips


def flyer(pal):
    body = [prim("Hull", "Sphere", (0, 0.2, 0), (0.55, 0.35, 0.8), pal["cloth"]),
            prim("Belly", "Cube", (0, 0.05, 0), (0.35, 0.12, 0.55), pal["pants"]),
            prim("Eye", "Sphere", (0, 0.22, 0.38), (0.16, 0.12, 0.08), pal["eye"], shader="Unlit/Color", tag="Respawn"),
            pivot("WingR", (0.28, 0.28, 0), [prim("Blade", "Cube", (0.45, 0, 0), (0.9, 0.03, 0.35), pal["skin"])]),
            pivot("WingL", (-0.28, 0.28, 0), [prim("Blade", "Cube", (-0.45, 0, 0), (0.9, 0.03, 0.35), pal["skin"])]),
            pivot("Gun", (0, -0.05, 0.3), [prim("Barrel", "Cylinder", (0, 0, 0.15), (0.07, 0.18, 0.07), (0.1, 0.1, 0.1),
                                                r=(90, 0, 0)),
                                           pivot("Muzzle", (0, 0, 0.36), [])]),
            {"name": "Mask", "active": False, "transform": {"position": [0, 0.22, 0.42], "scale": [0.22, 0.06, 0.04]},
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "color": [1, 0.12, 0.05, 1], "shader": "Unlit/Color"}],
             "tag": "Respawn"}]
    torso = pivot("Torso", (0, 0, 0), body)
    return pivot("Hips", (0, HIPS_Y, 0), [torso])


def health_bar(y):
    # A small bar over the head: the fill's pivot sits at its left end, so a
    # scale along x empties it towards the left.
    return {"name": "HealthBar", "transform": {"position": [0, y, 0]}, "children": [
        prim("Back", "Cube", (0, 0, 0), (0.62, 0.07, 0.07), (0.05, 0.05, 0.05), shader="Unlit/Color", tag="Respawn"),
        pivot("Pivot", (-0.3, 0, 0), [
            prim("Fill", "Cube", (0.3, 0, 0), (0.6, 0.08, 0.08), (0.85, 0.1, 0.08), shader="Unlit/Color", tag="Respawn")])]}


PALETTES = {
    "rot": {"skin": (0.45, 0.55, 0.38), "cloth": (0.3, 0.25, 0.2), "pants": (0.2, 0.22, 0.3), "eye": (1, 0.9, 0.3)},
    "pale": {"skin": (0.7, 0.72, 0.62), "cloth": (0.5, 0.45, 0.4), "pants": (0.25, 0.25, 0.25), "eye": (0.9, 0.2, 0.1)},
    "bloated": {"skin": (0.5, 0.6, 0.45), "cloth": (0.55, 0.5, 0.3), "pants": (0.3, 0.3, 0.2), "eye": (1, 1, 0.5)},
    "runner": {"skin": (0.55, 0.5, 0.42), "cloth": (0.6, 0.15, 0.12), "pants": (0.1, 0.1, 0.12), "eye": (1, 0.3, 0.1)},
    "office": {"skin": (0.58, 0.62, 0.5), "cloth": (0.8, 0.8, 0.78), "pants": (0.15, 0.15, 0.2), "eye": (0.7, 1, 0.3),
               "blood": (0.5, 0.05, 0.05)},
    "beast": {"skin": (0.35, 0.2, 0.28), "cloth": (0.28, 0.12, 0.2), "pants": (0.2, 0.1, 0.15), "eye": (1, 0.5, 0)},
    "brute": {"skin": (0.4, 0.35, 0.25), "cloth": (0.3, 0.26, 0.18), "pants": (0.22, 0.2, 0.14), "eye": (0.3, 1, 0.2)},
    "spitter": {"skin": (0.3, 0.45, 0.4), "cloth": (0.2, 0.35, 0.32), "pants": (0.15, 0.25, 0.22), "eye": (0.4, 1, 1)},
    "trooper": {"skin": (0.6, 0.6, 0.55), "cloth": (0.3, 0.32, 0.26), "pants": (0.25, 0.27, 0.22), "eye": (1, 0.2, 0.2)},
    "drone": {"skin": (0.35, 0.35, 0.38), "cloth": (0.22, 0.24, 0.28), "pants": (0.4, 0.12, 0.1), "eye": (1, 0.15, 0.1)},
    "boss1": {"skin": (0.4, 0.5, 0.35), "cloth": (0.25, 0.2, 0.18), "pants": (0.2, 0.18, 0.15), "eye": (1, 0.8, 0)},
    "boss2": {"skin": (0.45, 0.25, 0.2), "cloth": (0.35, 0.15, 0.12), "pants": (0.25, 0.1, 0.1), "eye": (1, 0.3, 0)},
    "boss3": {"skin": (0.3, 0.3, 0.45), "cloth": (0.2, 0.2, 0.32), "pants": (0.15, 0.15, 0.25), "eye": (0.6, 0.8, 1)},
    "boss4": {"skin": (0.55, 0.5, 0.3), "cloth": (0.4, 0.3, 0.12), "pants": (0.3, 0.22, 0.1), "eye": (1, 0.2, 0.6)},
}

# name, palette, controller, scale, bulk, extras
ENEMIES = [
    ("NPCCreature_01", "rot", "Zombie", 1.0, 1.0, {}),
    ("NPCCreature_02", "pale", "Zombie", 0.95, 0.9, {}),
    ("NPCCreature_03", "office", "Zombie", 1.0, 1.0, {}),
    ("NPCCreature_04", "bloated", "Zombie", 1.02, 1.35, {}),
    ("NPCCreature_05", "runner", "Zombie", 0.98, 0.85, {"inplace": True}),
    ("NPCMonster_01", "beast", "Monster", 1.25, 1.3, {"horns": True}),
    ("NPCMonster_02", "brute", "Monster", 1.35, 1.5, {"horns": True}),
    ("NPCMonster_03", "spitter", "Monster", 1.2, 1.15, {"horns": True}),
    ("NPCSoldier_01", "trooper", "Soldier", 1.0, 1.0, {"rifle": True, "helmet": True, "tatters": False}),
    ("NPCFly_01", "drone", "Fly", 1.0, 1.0, {"fly": True}),
    ("NPCBoss_01", "boss1", "Boss", 1.8, 1.5, {"horns": True}),
    ("NPCBoss_02", "boss2", "Boss", 2.6, 1.6, {"horns": True}),
    ("NPCBoss_03", "boss3", "Boss", 2.0, 1.4, {"horns": True}),
    ("NPCBoss_04", "boss4", "Boss", 2.2, 1.7, {"horns": True}),
]


def enemy_template(name, pal_name, ctrl, scale, bulk, extra):
    pal = PALETTES[pal_name]
    fly = extra.get("fly", False)
    if fly:
        hips = flyer(pal)
        muzzle = "Model/Hips/Torso/Gun/Muzzle"
        height = 1.6
    else:
        hips = humanoid(pal, bulk, horns=extra.get("horns", False), helmet=extra.get("helmet", False),
                        rifle=extra.get("rifle", False), tatters=extra.get("tatters", True))
        muzzle = "Model/Hips/Torso/ShoulderR/ElbowR/Rifle/Muzzle" if extra.get("rifle") else None
        height = 1.92 * scale
    mask = "Model/Hips/Torso/Mask" if fly else "Model/Hips/Torso/Neck/Mask"
    node = {"type": "NPCNodeS", "m_RTHeathBar": "HealthBar", "m_HealthBar": "HealthBar/Pivot", "m_Mask": mask,
            "m_bInPlace": extra.get("inplace", False), "m_bFly": fly}
    if muzzle:
        node["m_transWeapon"] = muzzle
    radius = 0.35 * max(1.0, bulk * scale * 0.8)
    comps = [
        node,
        {"type": "Animator", "controller": "NPC_" + ctrl, "applyRootMotion": True},
        # Off until the enemy first walks; 0.2 is the speed the enemy starts from.
        {"type": "NavMeshAgent", "speed": 0.2, "acceleration": 12, "angularSpeed": 360, "stoppingDistance": 0.9,
         "radius": min(radius, 1.2), "height": height, "enabled": False},
        {"type": "CapsuleCollider", "radius": radius, "height": height, "center": [0, height / 2, 0]},
    ]
    model = {"name": "Model", "transform": {"position": [0, 0, 0], "scale": [scale, scale, scale]}, "children": [hips]}
    return {"name": name, "components": comps, "children": [model, health_bar(height + 0.25)]}


# ---- effect templates ----------------------------------------------------------------------

def rect(amin, amax, apos, size, pivot_=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(apos), "sizeDelta": list(size), "pivot": list(pivot_)}


STRETCH = ((0, 0), (1, 1), (0, 0), (0, 0))


def text(content, size, color=(1, 1, 1, 1), align=4, bold=False):
    return {"type": "Text", "text": content, "fontSize": size, "color": list(color), "alignment": align,
            "raycastTarget": False, "bold": bold}


def image(color, sprite=None, **kw):
    c = {"type": "Image", "color": list(color)}
    if sprite:
        c["sprite"] = sprite
    c.update(kw)
    return c


def canvas(order):
    return [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": order},
            rect(*STRETCH)]


def event_text_template():
    return {"name": "prefFXEventText", "components": canvas(30) + [{"type": "TextNode", "m_Text": "Text"}],
            "children": [
                {"name": "Band", "components": [rect((0, 0.5), (1, 0.5), (0, 120), (0, 70)),
                                                image((0, 0, 0, 0.45), raycastTarget=False),
                                                {"type": "Animator", "controller": "FX_EventText"}]},
                {"name": "Text", "components": [rect((0, 0.5), (1, 0.5), (0, 120), (0, 70)),
                                                text("", 44, (1, 0.85, 0.3, 1), bold=True),
                                                {"type": "Animator", "controller": "FX_EventText"}]}]}


def event_text_controller():
    return {"kind": "animator", "parameters": [], "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Show",
            "states": [{"name": "Show", "length": 4.0, "loop": False, "tracks": [
                {"target": "", "property": "alpha", "keys": [{"t": 0, "v": [0]}, {"t": 0.05, "v": [1]},
                                                             {"t": 0.85, "v": [1]}, {"t": 1, "v": [0]}]},
                {"target": "", "property": "localScale", "keys": [{"t": 0, "v": [1.5, 1.5, 1]}, {"t": 0.06, "v": [1, 1, 1]},
                                                                  {"t": 1, "v": [1, 1, 1]}]}]}]}]}


def end_point_template():
    # A glowing ring and beam where the soldier must go.
    return {"name": "prefEndPoint", "components": [], "children": [
        prim("Ring", "Cylinder", (0, 0.02, 0), (2.2, 0.01, 2.2), (0.2, 1, 0.45, 0.6), shader="Particles/Additive"),
        prim("Core", "Cylinder", (0, 0.03, 0), (1.2, 0.01, 1.2), (0.1, 0.6, 0.3, 0.5), shader="Particles/Additive"),
        prim("Beam", "Cylinder", (0, 2.5, 0), (0.35, 2.5, 0.35), (0.2, 1, 0.5, 0.25), shader="Particles/Additive"),
        {"name": "Spin", "components": [{"type": "Animator", "controller": "FX_EndPoint"}], "children": [
            prim("Arrow", "Cube", (0, 1.4, 0), (0.25, 0.25, 0.25), (0.3, 1, 0.5, 0.8), r=(45, 0, 45),
                 shader="Particles/Additive")]}]}


def end_point_controller():
    return {"kind": "animator", "parameters": [], "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Spin",
            "states": [{"name": "Spin", "length": 2.0, "loop": True, "tracks": [
                rot("", [(0, [0, 0, 0]), (0.5, [0, 180, 0]), (1, [0, 359, 0])]),
                pos("", [(0, [0, 0, 0]), (0.5, [0, 0.3, 0]), (1, [0, 0, 0])])]}]}]}


def action_camera_template():
    return {"name": "prefActionCamera", "components": [
        {"type": "Camera", "fieldOfView": 60, "depth": 5, "nearClipPlane": 0.1},
        {"type": "ActionCamera", "m_ActionCamera": ""}]}


def spline_template():
    return {"name": "prefSplineFX", "components": [
        {"type": "LineRenderer", "startWidth": 0.35, "endWidth": 0.35, "useWorldSpace": True,
         "startColor": [0.3, 1, 0.55, 0.9], "endColor": [0.3, 1, 0.55, 0.9],
         "materials": ["Models/FX/Materials/GuideLine"]},
        {"type": "CurvedLineRenderer", "lineSegmentSize": 0.15, "lineWidth": 0.35,
         "m_prefLinePoint": "Models/FX/prefLinePoint"}]}


def line_point_template():
    return {"name": "prefLinePoint", "components": [{"type": "CurvedLinePoint"}]}


def cone_template():
    # A faint glow in front of a monster (the director puts it 3 m ahead, turned back).
    return {"name": "prefConeFX", "components": [], "children": [
        prim("Glow", "Cylinder", (0, 1.0, 0), (1.6, 1.5, 1.6), (0.8, 0.25, 0.05, 0.18), r=(90, 0, 0),
             shader="Particles/Additive"),
        {"name": "Sparks", "transform": {"position": [0, 1.0, 0]}, "components": [
            {"type": "ParticleSystem", "loop": True, "rate": 8, "startLifetime": 0.8, "startSpeed": 0.6,
             "startSize": 0.12, "startColor": [1, 0.5, 0.1, 0.7], "gravity": -0.2, "spread": 40}]}]}


def guide_material():
    return {"kind": "material", "shader": "Particles/Additive",
            "properties": {"_TintColor": [0.3, 1, 0.55, 0.8], "_MainTex": "Texture/GuideLine"}}


# ---- the reward popup and the battle screen -----------------------------------------------------

def button(name, label, apos, size, calls, color=(0.9, 0.45, 0.1, 1), amin=(0.5, 0.5), amax=(0.5, 0.5), active=True,
           font=22):
    o = {"name": name, "components": [rect(amin, amax, apos, size), image(color),
                                      {"type": "Button", "onClick": calls}],
         "children": [{"name": "Label", "components": [rect(*STRETCH), text(label, font, bold=True)]}]}
    if not active:
        o["active"] = False
    return o


def call(target, typ, method, arg=None):
    c = {"target": target, "type": typ, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def popup_reward_template():
    """The bonus popup: modal over the whole screen, with its own popup service."""
    box = "Canvas/Popup"
    return {"name": "prefPopupReward", "components": [
        {"type": "PopupManagerS", "m_RTPopup": box, "m_RTYesNo": [], "m_RTOK": [box + "/OK"],
         "m_PopupMainText": box + "/Title", "m_PopupSubText": box + "/Sub", "m_PopupImage": box + "/Picture",
         "m_DefaultSprite": "UI/Popup/ui_popup_info", "m_RTGlow": box + "/Glow"}],
        "children": [{"name": "Canvas", "components": canvas(60), "children": [
            {"name": "Popup", "active": False, "components": [rect(*STRETCH), image((0, 0, 0, 0.6)), {"type": "ModalPanel"}],
             "children": [
                 {"name": "Window", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (620, 380)),
                                                   image((0.08, 0.09, 0.11, 1))]},
                 {"name": "Rim", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 186), (620, 6)),
                                                image((1, 0.55, 0.1, 1))]},
                 {"name": "Title", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 140), (600, 60)),
                                                  text("", 28, (1, 0.8, 0.25, 1), bold=True)]},
                 {"name": "Glow", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 25), (260, 190)),
                                                 image((1, 0.75, 0.2, 0.45), "UI/Popup/ui_popup_glow"),
                                                 {"type": "ImageNode", "m_bRotation": True, "m_idxState": 2}]},
                 {"name": "Picture", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 25), (180, 130)),
                                                    image((1, 1, 1, 1), "UI/Popup/ui_popup_info", preserveAspect=True)]},
                 {"name": "Sub", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -75), (600, 50)),
                                                text("", 24, (1, 0.9, 0.5, 1))]},
                 button("OK", "OK", (0, -140), (180, 56), [call("", "PopupManagerS", "OnOK")])]}]}]}


def battle_ui_template():
    """The battle screen: the director with every panel it drives, the pause
    popup, a popup service and the loading screen (with "Lobby" and "Title")."""
    C = "Canvas"
    R = C + "/Result/Reward"
    P = C + "/Pause"
    lobby = [call("Loader", "StageEntry", "LoadLevel", "Lobby")]
    director = {
        "type": "NPCManager",
        "m_RTTimer": C + "/Timer", "m_TimeText": C + "/Timer/Text",
        "m_RTReward": R, "m_RTSkip": C + "/Skip", "m_RTClear": R + "/Clear", "m_RTFailed": R + "/Failed",
        "m_RTContinue": R + "/Panel/Continue", "m_RTADS": R + "/Panel/WatchAD",
        "m_ResultText": R + "/Word", "m_ResultFlare": R + "/Flare",
        "m_RewardText": [R + "/Panel/Kills/Value", R + "/Panel/Heads/Value", R + "/Panel/Gold/Value",
                         R + "/Panel/Total/Value"],
        "m_RewardGauge": [R + "/Panel/Kills/Gauge", R + "/Panel/Heads/Gauge", R + "/Panel/Gold/Gauge",
                          R + "/Panel/Failed/Gauge"],
        "m_RTFlare": [R + "/FlareL", R + "/FlareR", R + "/FlareL2", R + "/FlareR2"],
        "m_prefFinalFX": ["FX/FX_Spark_01", "FX/FX_Glow_01"],
        "m_RTPopup": P, "m_RTLoading": C + "/Loading", "m_RTNetwork": C + "/Network",
    }
    popup_box = C + "/Popup"
    popups = {"type": "PopupManagerS", "m_RTPopup": popup_box, "m_RTYesNo": [], "m_RTOK": [popup_box + "/OK"],
              "m_PopupMainText": popup_box + "/Title", "m_PopupSubText": popup_box + "/Sub",
              "m_PopupImage": popup_box + "/Picture", "m_DefaultSprite": "UI/Popup/ui_popup_info",
              "m_RTLoading": C + "/Loading"}
    language = {"type": "GameLanguage", "m_TextPopup": [
        P + "/VolumeCaption", P + "/SensitiveCaption", P + "/Caption", R + "/Panel/Continue/Label",
        R + "/Panel/Kills/Caption", R + "/Panel/Heads/Caption", R + "/Panel/Gold/Caption", R + "/Panel/Total/Caption"]}
    settings = {"type": "InGameSetting", "m_SliderVolume": P + "/Volume", "m_SliderSensitive": P + "/Sensitive"}

    def row(name, caption, y, gauge_color, back=True):
        return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, y), (560, 44))], "children": [
            {"name": "Caption", "components": [rect((0, 0), (0.4, 1), (0, 0), (0, 0)), text(caption, 22, align=3)]},
            {"name": "GaugeBack", "active": back,
             "components": [rect((0.4, 0.25), (0.8, 0.75), (0, 0), (0, 0)), image((0.15, 0.15, 0.17, 1))]},
            {"name": "Gauge", "components": [rect((0.4, 0.25), (0.8, 0.75), (0, 0), (0, 0)),
                                             image(gauge_color, "UI/Control/ui_dot_white", imageType=3, fillMethod=0,
                                                   fillAmount=0)]},
            {"name": "Value", "components": [rect((0.8, 0), (1, 1), (0, 0), (0, 0)), text("0", 24, (1, 1, 1, 1), align=5,
                                                                                          bold=True)]}]}

    def flare(name, x, w, y):
        return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (x, y), (w, 6)),
                                             image((1, 0.75, 0.25, 0.9), raycastTarget=False)]}

    def slider(name, y):
        return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (90, y), (280, 26)), image((0.3, 0.3, 0.3, 1)),
                                             {"type": "Slider", "value": 0.5, "onValueChanged": [
                                                 call("", "InGameSetting", "SetVolume" if name == "Volume" else "SetSensitive")]}],
                "children": [{"name": "Fill", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                             image((1, 0.55, 0.1, 1), raycastTarget=False)]}]}

    # The result words and flares sit on the reward panel, shown 3.6 s after
    # the end; the event text announces the end meanwhile.
    result = {"name": "Result", "components": [rect(*STRETCH)], "children": [
        {"name": "Reward", "active": False, "components": [rect(*STRETCH), image((0, 0, 0, 0.45)), {"type": "ModalPanel"}],
         "children": [
             {"name": "Clear", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (520, 80)),
                                              image((0.1, 0.5, 0.2, 0.55), raycastTarget=False)]},
             {"name": "Failed", "active": False, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (520, 80)),
                                                                image((0.6, 0.1, 0.05, 0.6), raycastTarget=False)]},
             {"name": "Flare", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (440, 90)),
                                              image((1, 0.85, 0.4, 0.35), "UI/Lobby/ui_lobby_focus", raycastTarget=False),
                                              {"type": "ImageNode", "m_idxState": 2}]},
             {"name": "Word", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (600, 90)),
                                             text("", 64, (1, 0.95, 0.8, 1), bold=True)]},
             flare("FlareL", -140, 120, 272), flare("FlareR", 140, 120, 272), flare("FlareL2", -120, 90, 188),
             flare("FlareR2", 120, 90, 188),
             {"name": "Panel", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -50), (640, 360)),
                                              image((0.06, 0.07, 0.09, 0.92))],
              "children": [
                  {"name": "Rim", "components": [rect((0, 1), (1, 1), (0, -3), (0, 6)), image((1, 0.55, 0.1, 1))]},
                  row("Kills", "KILLS", 120, (0.9, 0.3, 0.2, 1)), row("Heads", "HEADSHOTS", 66, (1, 0.6, 0.2, 1)),
                  row("Gold", "REWARD", 12, (1, 0.8, 0.2, 1)), row("Total", "TOTAL", -42, (1, 0.9, 0.4, 1), back=False),
                  {"name": "Failed", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -82), (560, 10))], "children": [
                      {"name": "Gauge", "components": [rect(*STRETCH),
                                                       image((0.6, 0.1, 0.05, 1), "UI/Control/ui_dot_white",
                                                             imageType=3, fillMethod=0, fillAmount=0)]}]},
                  button("Continue", "CONTINUE", (-130, -135), (220, 56), lobby),
                  button("WatchAD", "WATCH AD  x2", (130, -135), (220, 56), [call("", "NPCManager", "OnWatchADS")],
                         color=(0.2, 0.55, 0.9, 1), active=False)]}]}]}

    pause = {"name": "Pause", "active": False, "components": [rect(*STRETCH), image((0, 0, 0, 0.6)), {"type": "ModalPanel"}],
             "children": [
                 {"name": "Window", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (560, 340)),
                                                   image((0.08, 0.09, 0.11, 1))]},
                 {"name": "Caption", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 130), (520, 50)),
                                                    text("MENU", 32, (1, 0.8, 0.25, 1), bold=True)]},
                 {"name": "VolumeCaption", "components": [rect((0.5, 0.5), (0.5, 0.5), (-150, 60), (200, 30)),
                                                          text("VOLUME", 20, align=3)]},
                 slider("Volume", 60),
                 {"name": "SensitiveCaption", "components": [rect((0.5, 0.5), (0.5, 0.5), (-150, 10), (200, 30)),
                                                             text("SENSITIVITY", 20, align=3)]},
                 slider("Sensitive", 10),
                 button("Resume", "RESUME", (-120, -100), (200, 56), [call("", "NPCManager", "OnPopup", False)]),
                 button("Leave", "LEAVE", (120, -100), (200, 56), lobby, color=(0.6, 0.15, 0.1, 1))]}

    popup = {"name": "Popup", "active": False, "components": [rect(*STRETCH), image((0, 0, 0, 0.55)), {"type": "ModalPanel"}],
             "children": [
                 {"name": "Window", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (580, 320)),
                                                   image((0.08, 0.09, 0.11, 1))]},
                 {"name": "Title", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 110), (560, 50)), text("", 26, bold=True)]},
                 {"name": "Picture", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 20), (150, 110)),
                                                    image((1, 1, 1, 1), "UI/Popup/ui_popup_info", preserveAspect=True)]},
                 {"name": "Sub", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -60), (560, 40)),
                                                text("", 20, (1, 0.85, 0.4, 1))]},
                 button("OK", "OK", (0, -120), (170, 54), [call("", "PopupManagerS", "OnOK")])]}

    menu_button = button("Menu", "II", (-44, -40), (64, 56), [call("", "NPCManager", "OnBack")], color=(0, 0, 0, 0.5),
                         amin=(1, 1), amax=(1, 1), font=26)
    skip = button("Skip", "SKIP", (-80, 40), (120, 44), lobby, color=(0, 0, 0, 0.5), amin=(1, 0), amax=(1, 0), active=False)
    timer = {"name": "Timer", "active": False, "components": [rect((0.5, 1), (0.5, 1), (0, -40), (160, 50)),
                                                               image((0, 0, 0, 0.5), raycastTarget=False)],
             "children": [{"name": "Text", "components": [rect(*STRETCH), text("60", 30, bold=True)]}]}
    loading = {"name": "Loading", "active": False, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (90, 90)),
                                                                   image((1, 1, 1, 0.9), "UI/Frame/ui_loading",
                                                                         raycastTarget=False),
                                                                   {"type": "ImageNode", "m_bRotation": True}]}
    network = {"name": "Network", "active": False,
               "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -250), (620, 80)), image((0.5, 0.08, 0.05, 0.85)),
                              {"type": "PopupNode", "m_MainText": "Canvas/Network/Main", "m_SubText": "Canvas/Network/Sub"}],
               "children": [{"name": "Main", "components": [rect((0, 0.5), (1, 1), (0, 0), (0, 0)), text("", 22, bold=True)]},
                            {"name": "Sub", "components": [rect((0, 0), (1, 0.5), (0, 0), (0, 0)), text("", 18)]}]}
    return {"name": "prefBattleUI", "components": [director, popups, language, settings],
            "children": [
                {"name": "Canvas", "components": canvas(10),
                 "children": [timer, menu_button, skip, result, pause, popup, loading, network]},
                {"name": "Loader", "template": "UI/Canvas/prefLoadingScreen"}]}


# ---- the test stage --------------------------------------------------------------------------------

def block(name, p, s, color, r=(0, 0, 0), walkable=True, tag=None):
    o = prim(name, "Cube", p, s, color, r=r)
    o["components"] += [{"type": "BoxCollider"}, {"type": "NavMeshSource", "walkable": walkable}]
    if tag:
        o["tag"] = tag
    return o


def marker(kind, p, yaw=0.0, **fields):
    c = {"type": kind}
    c.update(fields)
    tag = {"NPCAgent": "Respawn", "PointAgent": "MissionPoint", "SplineAgent": "Spline", "PlayerAgent": "Player"}[kind]
    return {"name": kind.replace("Agent", "") + "_" + str(fields.get("m_idxWave", fields.get("m_index", ""))), "tag": tag,
            "transform": {"position": list(p), "rotation": [0, yaw, 0]}, "components": [c]}


def test_stage():
    """A walled street: wave 0 comes from the far end; the barricade falls at
    the check point, the soldier walks to the mission point and wave 1
    attacks from the yard beyond."""
    ground = (0.28, 0.29, 0.3)
    wall = (0.42, 0.38, 0.34)
    objs = [
        {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
         "components": [{"type": "Light", "lightType": 1, "intensity": 1.05, "color": [1, 0.93, 0.85]}]},
        {"name": "Scripts", "components": [{"type": "FXManager"}, {"type": "SoundLogic"}, {"type": "WorldManager", "m_bStageGroups": False}]},
        block("Street", (0, -0.5, 15), (14, 1, 44), ground),
        block("Yard", (0, -0.5, 45), (30, 1, 16), (0.3, 0.27, 0.24)),
        block("WallL", (-7.5, 2, 15), (1, 5, 44), wall, walkable=False),
        block("WallR", (7.5, 2, 15), (1, 5, 44), wall, walkable=False),
        block("WallYardL", (-15.5, 2, 45), (1, 5, 16), wall, walkable=False),
        block("WallYardR", (15.5, 2, 45), (1, 5, 16), wall, walkable=False),
        block("WallEnd", (0, 2, 53.5), (32, 5, 1), wall, walkable=False),
        block("WallStart", (0, 2, -7.5), (14, 5, 1), wall, walkable=False),
        block("Car", (-3.5, 0.6, 12), (2, 1.2, 4.2), (0.55, 0.12, 0.1), walkable=False),
        block("Crates", (3.8, 0.5, 20), (1.6, 1, 1.6), (0.45, 0.32, 0.18), walkable=False),
        block("Barricade", (0, 1, 31), (12, 2, 0.6), (0.5, 0.4, 0.2), walkable=False, tag="Finish"),
        block("Lamp", (6.5, 2.5, 4), (0.2, 5, 0.2), (0.2, 0.2, 0.22), walkable=False),
        marker("PlayerAgent", (0, 0, 0), 0),
    ]
    wave0 = [((-2.5, 0, 24), 180, 0, 2, 0.0, 11), ((2.5, 0, 25), 180, 3, 2, 0.5, 11), ((0, 0, 27), 180, 1, 3, 1.5, 11)]
    wave1 = [((-6, 0, 46), 180, 4, 2, 0.0, 11), ((6, 0, 47), 200, 0, 3, 0.3, 11), ((0, 0, 50), 180, 5, 1, 1.0, 11)]
    for w, group in ((0, wave0), (1, wave1)):
        for k, (p, yaw, kind, walk, start, st) in enumerate(group):
            m = marker("NPCAgent", p, yaw, m_NPCType=kind, m_NPCState=st, m_idxWalk=walk, m_idxWave=w, m_fStartTime=start)
            m["name"] = "Respawn_%d_%d" % (w, k)
            objs.append(m)
    point = marker("PointAgent", (0, 0, 36), 0, m_idxWave=1, m_fMaxZoom=0.7)
    objs.append(point)
    for i, p in enumerate([(0, 0.1, 4), (1.5, 0.1, 14), (0, 0.1, 26), (0, 0.1, 33)]):
        objs.append(marker("SplineAgent", p, 0, m_index=i))
    objs.append({"name": "BattleUI", "template": "UI/Canvas/prefBattleUI"})
    return {"settings": {"ambient": [0.38, 0.38, 0.42], "skybox": "Skyboxs/Sunny",
                         "navigation": {"agentRadius": 0.4, "agentHeight": 2, "cellSize": 0.2}},
            "objects": objs}


# ---- textures --------------------------------------------------------------------------------------

def png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(bytes(pixel(x, y)))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def value_noise(size, seed):
    """Tileable smooth noise in 0..1, four octaves."""
    rng = random.Random(seed)
    octaves = []
    for cells in (4, 8, 16, 32):
        octaves.append((cells, [[rng.random() for _ in range(cells)] for _ in range(cells)]))

    def sample(x, y):
        total, weight, amp = 0.0, 0.0, 1.0
        for cells, grid in octaves:
            fx, fy = x / size * cells, y / size * cells
            ix, iy = int(fx), int(fy)
            tx, ty = fx - ix, fy - iy
            tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
            a = grid[iy % cells][ix % cells]
            b = grid[iy % cells][(ix + 1) % cells]
            c = grid[(iy + 1) % cells][ix % cells]
            d = grid[(iy + 1) % cells][(ix + 1) % cells]
            v = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty
            total += v * amp
            weight += amp
            amp *= 0.5
        return total / weight
    return sample


def dissolve_texture(path):
    size = 128
    n = value_noise(size, 7)
    # Stretched to the full 0..1 range, so the slice amount reaches every pixel.
    vals = [[n(x, y) for x in range(size)] for y in range(size)]
    lo = min(min(r) for r in vals)
    hi = max(max(r) for r in vals)

    def px(x, y):
        v = int(round((vals[y][x] - lo) / (hi - lo) * 255))
        return (v, v, v, 255)
    png(path, size, size, px)


def guide_texture(path):
    # Chevrons pointing along the line (u runs along it).
    w, h = 64, 32

    def px(x, y):
        cy = abs(y - h / 2 + 0.5) / (h / 2)
        d = (x - cy * 22) % w
        on = 8 <= d < 26 and cy < 0.85
        edge = max(0.0, 1.0 - cy) ** 0.5
        a = int(255 * (0.95 if on else 0.18) * edge)
        return (255, 255, 255, a)
    png(path, w, h, px)


# ---- output ------------------------------------------------------------------------------------------

def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    a = ap.parse_args()
    d = os.path.normpath(a.data)
    res = os.path.join(d, "resources")
    for kind in KINDS:
        write(os.path.join(d, "animators", "NPC_" + kind + ".json"), controller(kind))
    write(os.path.join(d, "animators", "FX_EventText.json"), event_text_controller())
    write(os.path.join(d, "animators", "FX_EndPoint.json"), end_point_controller())
    for e in ENEMIES:
        write(os.path.join(res, "Models", "NPC", e[0] + ".json"), enemy_template(*e))
    fx = os.path.join(res, "Models", "FX")
    write(os.path.join(fx, "prefFXEventText.json"), event_text_template())
    write(os.path.join(fx, "prefEndPoint.json"), end_point_template())
    write(os.path.join(fx, "prefActionCamera.json"), action_camera_template())
    write(os.path.join(fx, "prefSplineFX.json"), spline_template())
    write(os.path.join(fx, "prefLinePoint.json"), line_point_template())
    write(os.path.join(fx, "prefConeFX.json"), cone_template())
    write(os.path.join(fx, "Materials", "GuideLine.json"), guide_material())
    write(os.path.join(res, "UI", "Canvas", "prefPopupReward.json"), popup_reward_template())
    write(os.path.join(res, "UI", "Canvas", "prefBattleUI.json"), battle_ui_template())
    write(os.path.join(d, "scenes", "BattleTest.json"), test_stage())
    dissolve_texture(os.path.join(res, "texture_dissolve.png"))
    guide_texture(os.path.join(res, "Texture", "GuideLine.png"))


if __name__ == "__main__":
    main()
