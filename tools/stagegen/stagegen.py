#!/usr/bin/env python3
"""Writes the campaign's stage data: the stage scenes KX_01_G to KX_05_G and
KX_Bouns, the prop and enemy groups of every stage number (00 to 80), the
shield block, the video panel and its box, the stage skies, decal and video
pictures.

    python3 tools/stagegen/stagegen.py [--data data]

Every stage scene shares one playable floor: a lane 18 m wide from z = -8 to
z = 98 with the player marker at the origin facing +z. The groups place their
markers and props on that lane only (|x| <= 6.5), so any group plays in any
stage scene; the scenes differ in everything around it. Deterministic: the
same run writes the same bytes.
"""
import argparse
import json
import math
import os
import random
import struct
import zlib

LANE = 9.5                  # the floor's half width; walls stand beyond it
Z_MIN, Z_MAX = -8.0, 98.0   # the floor's ends
GROUP_X = 6.5               # groups keep their objects within |x| <= this
ZONES = (0.0, 30.0, 60.0)   # where the soldier stands in each part of a stage
STAGES = 80

# Enemy kinds (NPCManager::NPCTYPE) and start states (NPCNodeS::NPCSTATE).
ZOMBIES = (0, 1, 2, 3, 4)
MONSTERS = (5, 6, 7)
SOLDIER, FLYER = 8, 9
BOSSES = (10, 11, 12, 13)
CRAWL, GROUND, CELLING, WALK, RIFLEIDLE, SHOUT = 1, 7, 8, 11, 16, 19

# Stages with mission points (and a check-point barricade before each), with
# an escape zone, and with shield blocks.
MISSION_STAGES = (3, 6, 9, 13, 17, 22, 25, 29, 33, 38, 42, 46, 51, 55, 59, 63, 68, 72, 76, 79)
ESCAPE_STAGES = (8, 15, 27, 36, 44, 53, 65, 74)
SHIELD_STAGES = (4, 12, 19, 24, 31, 39, 47, 56, 62, 71, 78)
# Ceiling hangs only where the stage scene has a ceiling: stages 11 to 30 play
# in the subway and the office.
CEILING_STAGES = range(11, 31)

COVER_SIZE = {1: ((2.4, 1.0, 0.7), 0.5), 2: ((3.0, 2.2, 0.8), 1.1)}  # size, height of the centre


def r(v):
    return round(float(v), 3)


def vec(v):
    return [r(x) for x in v]


def rgba(c):
    return vec(list(c) + [1.0]) if len(c) == 3 else vec(c)


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None, active=True,
        template=None):
    o = {"name": name}
    if template:
        o["template"] = template
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    t = {}
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        t["position"] = vec(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        t["rotation"] = vec(rot)
    if scale is not None:
        t["scale"] = vec(scale)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def look(mesh, color, shader=None, material=None):
    rend = {"type": "MeshRenderer"}
    if material:
        rend["materials"] = [material]
    else:
        rend["color"] = rgba(color)
        if shader:
            rend["shader"] = shader
    return [{"type": "MeshFilter", "mesh": mesh}, rend]


def part(name, centre, size, color, mesh="Cube", rot=None, shader=None, material=None, layer=None):
    """A piece of art without collision."""
    return obj(name, centre, rot, size, look(mesh, color, shader, material), layer=layer)


def solid(name, centre, size, color, mesh="Cube", rot=None, shader=None, walkable=None, tag=None, layer=None):
    """A piece the soldier and the enemies bump into (walkable=None: no navigation source)."""
    comps = look(mesh, color, shader) + [{"type": "BoxCollider"}]
    if walkable is not None:
        comps.append({"type": "NavMeshSource", "walkable": walkable})
    return obj(name, centre, rot, size, comps, tag=tag, layer=layer)


def light(name, kind, color, intensity, pos=None, rot=None, rng=None):
    c = {"type": "Light", "lightType": kind, "intensity": r(intensity), "color": vec(color)}
    if rng:
        c["range"] = r(rng)
    return obj(name, pos, rot, comps=[c])


# ---- pictures ----------------------------------------------------------------------------------

def png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(bytes(max(0, min(255, int(v))) for v in pixel(x, y)))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def splat_picture(path, seed, rgb, spikes=9):
    """A blot with ragged edges and a few drops around it, alpha in the picture."""
    rng = random.Random(seed)
    size = 64
    lobes = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.12, 0.3), rng.randint(2, 5)) for _ in range(spikes)]
    drops = [(rng.uniform(0.1, 0.9), rng.uniform(0.1, 0.9), rng.uniform(0.02, 0.05)) for _ in range(6)]

    def px(x, y):
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        d = math.hypot(u, v)
        a = math.atan2(v, u)
        edge = 0.26 + sum(h * 0.25 * max(0.0, math.cos((a - p) * k)) ** 8 for p, h, k in lobes)
        inside = d < edge
        for du, dv, rr in drops:
            if math.hypot(u + 0.5 - du, v + 0.5 - dv) < rr:
                inside = True
        alpha = 0
        if inside:
            alpha = 230 - 60 * min(1.0, d / max(edge, 1e-3))
        return (rgb[0], rgb[1], rgb[2], alpha)
    png(path, size, size, px)


def video_picture(path):
    """A news broadcast still: a studio backdrop, a presenter's silhouette, a red banner."""
    w, h = 128, 72

    def px(x, y):
        u, v = x / w, y / h
        col = (30 + 40 * u, 50 + 30 * v, 90 + 60 * (1 - v))
        if (u - 0.35) ** 2 / 0.012 + (v - 0.32) ** 2 / 0.02 < 1:   # head
            col = (190, 150, 120)
        if 0.2 < u < 0.5 and v > 0.45 and (u - 0.35) ** 2 * 4 < (v - 0.4):  # shoulders
            col = (40, 40, 55)
        if 0.6 < u < 0.95 and 0.15 < v < 0.5:   # a map on the wall
            col = (70, 110, 70) if (int(u * 40) + int(v * 30)) % 5 else (200, 60, 40)
        if v > 0.78:
            col = (170, 20, 20) if v < 0.9 else (240, 240, 240)
        if 0.8 < v < 0.88 and int(u * 60) % 3 == 0 and u < 0.7:   # ticker letters
            col = (250, 250, 250)
        return (col[0], col[1], col[2], 255)
    png(path, w, h, px)


# ---- shared templates ------------------------------------------------------------------------

def material(shader, **props):
    return {"kind": "material", "shader": shader, "properties": {k: (vec(v) if isinstance(v, (list, tuple)) else v)
                                                                  for k, v in props.items()}}


def shield_template():
    metal = (0.22, 0.24, 0.27)
    glow = (0.3, 0.85, 1.0)
    return {
        "comment": "A shield block: two emitter posts and the field between them, which the shield effect "
                   "grows in and out. Place it on the floor; the field faces +z.",
        "name": "PropShield_01",
        "children": [
            part("Base", (0, 0.08, 0), (3.6, 0.16, 0.45), metal),
            part("PostL", (-1.65, 1.25, 0), (0.26, 2.5, 0.26), metal),
            part("PostR", (1.65, 1.25, 0), (0.26, 2.5, 0.26), metal),
            part("EmitterL", (-1.65, 2.55, 0), (0.34, 0.34, 0.34), glow, mesh="Sphere", shader="Unlit/Color"),
            part("EmitterR", (1.65, 2.55, 0), (0.34, 0.34, 0.34), glow, mesh="Sphere", shader="Unlit/Color"),
            obj("Field", (0, 1.3, 0), None, (3.04, 2.3, 0.05),
                look("Cube", None, material="Models/Prop/Materials/ShieldField") +
                [{"type": "ShieldEffect", "transitionTime": 0.6, "startOn": False}], layer="Ignore Raycast"),
        ]}


def video_template():
    return {"comment": "The video panel: a still picture on a quad, hidden until shown.",
            "name": "prefFXVideo",
            "components": look("Quad", None, material="Models/FX/Materials/Video")}


def video_box_template():
    return {"comment": "The dark box behind the video panel; its material's _TintColor sets how dark.",
            "name": "prefFXVideoBox",
            "components": look("Cube", None, material="Models/FX/Materials/VideoBox")}


def skies():
    def sky(tint, horizon, ground, exposure=1.0):
        return material("Skybox/Procedural", _SkyTint=list(tint) + [1], _HorizonColor=list(horizon) + [1],
                        _GroundColor=list(ground) + [1], _Exposure=exposure)
    return {
        "StageDay": sky((0.36, 0.5, 0.72), (0.82, 0.8, 0.74), (0.35, 0.33, 0.3)),
        "StageTunnel": sky((0.05, 0.07, 0.08), (0.12, 0.15, 0.15), (0.05, 0.05, 0.05), 0.6),
        "StageOffice": sky((0.42, 0.58, 0.8), (0.86, 0.9, 0.95), (0.5, 0.5, 0.52)),
        "StageDusk": sky((0.2, 0.14, 0.38), (0.98, 0.52, 0.3), (0.12, 0.1, 0.14)),
        "StageEmber": sky((0.18, 0.05, 0.04), (0.7, 0.25, 0.1), (0.1, 0.06, 0.05), 0.9),
        "StageGolden": sky((0.35, 0.45, 0.65), (1.0, 0.78, 0.45), (0.4, 0.36, 0.22)),
    }


def decal(name, pos, size, mat):
    """A ground decal: its grid is dropped onto whatever lies below it."""
    return obj(name, pos, None, None, look("Plane", None, material=mat) +
               [{"type": "DecalNode", "size": vec(size), "material": mat}])


def glow(name, pos, size, mat="FX/Materials/Fire"):
    """A light flare that always faces the camera."""
    return obj(name, pos, None, (size, size, size), look("Quad", None, material=mat) + [{"type": "BillboardNode"}])


# ---- the stage plan ----------------------------------------------------------------------------

def boss_of(n):
    return BOSSES[(n // 10 - 1) % 4] if n >= 10 and n % 10 == 0 else None


def zones_of(n, waves):
    """The zone of each wave: all zone 0 without mission points, else spread forward."""
    if n not in MISSION_STAGES:
        return [0] * waves
    return [min(2, w * 3 // waves) if waves > 2 else min(2, w) for w in range(waves)]


def walk_range(s, kind):
    if kind in BOSSES:
        return (1, 2)
    if kind == SOLDIER:
        return (1, 2)
    if kind == FLYER:
        return (2, 3)
    if kind in MONSTERS:
        return (2, 3) if s < 40 else (2, 4)
    if s < 15:
        return (1, 2)
    if s < 35:
        return (1, 3)
    if s < 55:
        return (2, 4)
    return (2, 5)


class Plan:
    """Everything one stage number places: markers and props, in world space."""

    def __init__(self, n):
        self.n = n
        s = max(1, n)
        self.rng = random.Random(1000 + n)
        self.waves = 2 + s // 20
        self.per_wave = 3 + s // 8
        self.escape = n in ESCAPE_STAGES
        self.mission = n in MISSION_STAGES
        self.zones = zones_of(n, self.waves)
        self.boss = boss_of(n)
        self.enemies = []     # (wave, kind, state, walk, cover, start, (x, z), yaw)
        self.covers = []      # (kind, x, z, yaw)
        self.shields = []     # (x, z)
        self.barricades = []  # (x, z, width)
        self.dressing = []    # (kind, x, z, yaw, seed)
        self.decals = []      # (x, z, size, material)
        self.points = []      # (wave, x, z, zoom)
        self.splines = []     # (x, z)
        self.end_zone = (0.0, 93.0) if self.escape else None
        self.taken = []       # (x, z, radius) of the props and points placed
        self.spawned = []     # (x, z, radius) of the enemies placed
        self.build()

    # -- placement helpers --
    def free(self, x, z, radius, also=()):
        if abs(x) > GROUP_X or z < Z_MIN + 1.5 or z > Z_MAX - 2:
            return False
        return all(math.hypot(x - ox, z - oz) >= radius + orad for ox, oz, orad in list(self.taken) + list(also))

    def take(self, x, z, radius):
        self.taken.append((x, z, radius))

    def spot(self, z0, z1, radius, xmax=GROUP_X - 0.5, xmin=0.0, tries=400, wave=None):
        """A free place; with a wave's list the place is kept out of that wave only
        (enemies of other waves are not there at the same time)."""
        for _ in range(tries):
            x = self.rng.uniform(xmin, xmax) * self.rng.choice((-1, 1))
            z = self.rng.uniform(z0, z1)
            if self.free(x, z, radius, wave if wave is not None else ()):
                if wave is not None:
                    wave.append((x, z, radius))
                else:
                    self.take(x, z, radius)
                return x, z
        raise RuntimeError("stage %d: no room for a marker in z %.1f..%.1f" % (self.n, z0, z1))

    def build(self):
        n, s, rng = self.n, max(1, self.n), self.rng
        # The soldier's start and the intro run straight ahead stay clear.
        self.take(0, 5, 2.2)
        self.take(0, 10, 2.2)
        for k, zone in enumerate(sorted(set(self.zones))):
            if zone > 0:
                self.take(0, ZONES[zone], 2.5)
        if self.end_zone:
            self.take(self.end_zone[0], self.end_zone[1], 3.0)

        # Mission points, their waypoints and the check-point barricades.
        if self.mission:
            last = max(self.zones)
            z = 5.0
            while z < ZONES[last] - 2:
                x = 1.0 if len(self.splines) % 2 else -1.0
                self.splines.append((x, z))
                self.take(x, z, 0.6)
                z += 7.5
            for w in range(1, self.waves):
                if self.zones[w] != self.zones[w - 1]:
                    zz = ZONES[self.zones[w]]
                    self.points.append((w, 0.0, zz, r(rng.uniform(0.6, 0.8))))
                    bz = zz - 6.0
                    for side in (-1, 1):
                        self.barricades.append((side * 3.9, bz, 4.6))
                        self.take(side * 3.9, bz, 2.4)

        # Cover for the soldier near each zone, and shields at the start.
        for zone in sorted(set(self.zones)):
            z0 = ZONES[zone]
            for k in range(2 + (1 if s >= 30 else 0)):
                kind = 2 if (k + n) % 3 == 0 else 1
                x, z = self.spot(z0 + 4, z0 + 13, 1.9, xmin=2.8)
                self.covers.append((kind, x, z, 0.0))
        if n in SHIELD_STAGES:
            for side in (-1, 1):
                x, z = side * 3.6, 7.5 + rng.uniform(-1, 1)
                if self.free(x, z, 1.9):
                    self.take(x, z, 1.9)
                    self.shields.append((x, z))

        # The enemies, wave by wave.
        kinds = list(ZOMBIES)
        if s >= 11:
            kinds += list(MONSTERS)
        if s >= 21:
            kinds.append(SOLDIER)
        if s >= 31:
            kinds.append(FLYER)
        must = []
        if s >= 11:
            must.append(MONSTERS[n % 3])
        if s >= 21:
            must.append(SOLDIER)
        if s >= 31:
            must.append(FLYER)
        cover_soldier_done = False
        # Posts for rifle soldiers in cover, each with a low cover a metre in
        # front of it (towards the soldier); covers stand from the start, so
        # the posts are set before any enemy.
        posts = {zone: [] for zone in set(self.zones)}
        if s >= 21:
            for zone in sorted(set(self.zones)):
                for k in range(2 if s < 50 else 3):
                    x, z = self.spot(ZONES[zone] + 16, ZONES[zone] + 23, 1.8, xmin=1.5)
                    self.covers.append((1, x, z - 1.0, 0.0))
                    posts[zone].append((x, z))
        for w in range(self.waves):
            count = self.per_wave + (1 if rng.random() < 0.35 else 0)
            zone = self.zones[w]
            z0 = ZONES[zone]
            wave = []
            if self.boss is not None and w == self.waves - 1:
                wave.append(self.boss)
            while len(wave) < count:
                if must and rng.random() < 0.6:
                    wave.append(must.pop(0))
                    continue
                k = rng.choice(kinds)
                wave.append(k)
            if w == self.waves - 1:
                wave += must      # every kind of the band at least once
                must = []
            placed = []
            # The boss first: it needs the most room.
            for i, kind in enumerate(wave):
                state, cover = WALK, 0
                if self.escape:
                    x, z = self.spot(8, 30, 1.2, wave=placed)
                    state = CRAWL if rng.random() < 0.2 and kind in ZOMBIES else WALK
                    walk = rng.randint(1, 2)
                    yaw = r(rng.uniform(-25, 25))   # facing the exit
                else:
                    in_cover = kind == SOLDIER and posts[zone] and (not cover_soldier_done or rng.random() < 0.5)
                    if kind in BOSSES:
                        x, z = self.spot(z0 + 28, z0 + 34, 2.5, xmax=2.0, wave=placed)
                    elif in_cover:
                        x, z = posts[zone].pop(0)
                    else:
                        x, z = self.spot(z0 + 17, z0 + 34, 1.0, wave=placed)
                    yaw = r(180 + rng.uniform(-20, 20))
                    lo, hi = walk_range(s, kind)
                    walk = rng.randint(lo, hi)
                    roll = rng.random()
                    if kind == SOLDIER:
                        state = RIFLEIDLE
                        cover = 1 if in_cover else 0
                    elif kind in BOSSES:
                        state = SHOUT if n % 20 == 0 else WALK
                    elif kind in MONSTERS:
                        state = SHOUT if roll < 0.25 else (GROUND if roll < 0.4 else WALK)
                    elif kind in ZOMBIES:
                        if n in CEILING_STAGES and roll < 0.15:
                            state = CELLING
                        elif s >= 2 and roll < 0.3:
                            state = CRAWL
                            walk = min(walk, 2)
                        elif s >= 5 and roll < 0.45:
                            state = GROUND
                        elif s >= 9 and roll < 0.55:
                            state = SHOUT
                    if cover == 1:
                        cover_soldier_done = True
                start = r(i * 0.7 + rng.uniform(0, 0.4))
                self.enemies.append((w, kind, state, walk, cover, start, (r(x), r(z)), yaw))
            self.spawned += placed

        # Clutter along the sides and a few stains on the floor.
        for k in range(3 + rng.randint(0, 4)):
            try:
                x, z = self.spot(2, 90, 1.3, xmin=4.6, wave=self.spawned)
            except RuntimeError:
                break
            self.dressing.append((rng.choice(("crates", "barrels", "blocks", "tyres", "sandbags")), x, z,
                                  r(rng.uniform(0, 90)), rng.randint(0, 9999)))
        for k in range(2 + rng.randint(0, 2)):
            x, z = rng.uniform(-6, 6), rng.uniform(3, 85)
            self.decals.append((r(x), r(z), r(rng.uniform(1.6, 3.2)),
                                "Models/FX/Materials/DecalBlood" if k % 2 == 0 else "Models/FX/Materials/DecalOil"))


# ---- groups --------------------------------------------------------------------------------------

def cover_marker(i, kind, x, z, yaw):
    size, cy = COVER_SIZE[kind]
    # The marker's scale is the cover's size, so its navigation box keeps enemies out of the cover.
    return obj("Cover_%02d" % i, (x, cy, z), (0, yaw, 0), size, tag="Prop",
               comps=[{"type": "PropAgent", "m_PropType": kind},
                      {"type": "NavMeshSource", "walkable": False, "mesh": "Cube"}])


def dressing_piece(i, kind, x, z, yaw, seed):
    rng = random.Random(seed)
    wood, olive, rust, grey, dark = (0.45, 0.32, 0.18), (0.3, 0.34, 0.2), (0.5, 0.2, 0.1), (0.5, 0.5, 0.48), (0.12, 0.12, 0.12)
    parts = []
    if kind == "crates":
        parts = [part("Crate", (0, 0.5, 0), (1.0, 1.0, 1.0), wood), part("Crate", (0.9, 0.4, 0.3), (0.8, 0.8, 0.8), wood),
                 part("Crate", (0.3, 1.3, 0.1), (0.6, 0.6, 0.6), (0.5, 0.36, 0.2))]
    elif kind == "barrels":
        for k in range(3):
            c = rng.choice((rust, olive, (0.2, 0.3, 0.5)))
            parts.append(part("Barrel", (0.7 * (k - 1), 0.45, 0.3 * (k % 2)), (0.6, 0.45, 0.6), c, mesh="Cylinder"))
    elif kind == "blocks":
        parts = [part("Block", (0, 0.4, 0), (1.8, 0.8, 0.8), grey), part("Block", (0.3, 1.05, 0), (1.2, 0.5, 0.7), grey)]
    elif kind == "tyres":
        for k in range(3):
            parts.append(part("Tyre", (0.2 * k, 0.12 + 0.24 * k, 0), (0.8, 0.12, 0.8), dark, mesh="Cylinder"))
    else:
        for k in range(4):
            parts.append(part("Sandbag", (0.55 * (k - 1.5), 0.18, 0), (0.55, 0.32, 0.4), (0.55, 0.5, 0.36)))
        parts.append(part("Sandbag", (0, 0.48, 0), (0.55, 0.3, 0.4), (0.55, 0.5, 0.36)))
    # One box covers the pile for the soldier and the enemies.
    blocker = {"type": "BoxCollider", "center": [0.2, 0.6, 0.1], "size": [2.2, 1.2, 1.2]}
    return obj("Dressing_%02d" % i, (x, 0, z), (0, yaw, 0), None,
               comps=[blocker, {"type": "NavMeshSource", "walkable": False}], children=parts)


def barricade(i, x, z, width):
    hazard = (0.85, 0.65, 0.1)
    return obj("CheckPoint_%02d" % i, (x, 0, z), None, None, tag="Finish",
               comps=[{"type": "BoxCollider", "center": [0, 0.6, 0], "size": [r(width), 1.2, 0.6]},
                      {"type": "NavMeshSource", "walkable": False}],
               children=[part("Barrier", (0, 0.5, 0), (width, 1.0, 0.55), (0.62, 0.6, 0.56)),
                         part("Stripe", (0, 0.8, 0), (width + 0.02, 0.16, 0.57), hazard),
                         part("Lamp", (width / 2 - 0.2, 1.12, 0), (0.18, 0.18, 0.18), (1, 0.3, 0.1), mesh="Sphere",
                              shader="Unlit/Color")])


def prop_group(plan):
    ch = []
    for i, (kind, x, z, yaw) in enumerate(plan.covers):
        ch.append(cover_marker(i, kind, r(x), r(z), yaw))
    for i, (x, z) in enumerate(plan.shields):
        ch.append(obj("Shield_01", (x, 0, z), None, None, tag="Prop", comps=[{"type": "PropAgent", "m_PropType": 0}]))
    for i, (x, z, w) in enumerate(plan.barricades):
        ch.append(barricade(i, r(x), r(z), w))
    for i, (x, z, size, mat) in enumerate(plan.decals):
        ch.append(decal("Stain_%02d" % i, (x, 0, z), (size, 1, size), mat))
    # Clutter that stays put is merged; the check points above are not, they go at the check point.
    clutter = [dressing_piece(i, d[0], r(d[1]), r(d[2]), d[3], d[4]) for i, d in enumerate(plan.dressing)]
    if clutter:
        ch.append(obj("Clutter", comps=[{"type": "StaticBatch"}], children=clutter))
    return {"name": "PropGroup_%02d" % plan.n, "children": ch}


def npc_group(plan):
    ch = []
    for k, (w, kind, state, walk, cover, start, (x, z), yaw) in enumerate(plan.enemies):
        ch.append(obj("Respawn_%d_%02d" % (w, k), (x, 0, z), (0, yaw, 0), tag="Respawn",
                      comps=[{"type": "NPCAgent", "m_NPCType": kind, "m_NPCState": state, "m_idxWalk": walk,
                              "m_idxWave": w, "m_idxCover": cover, "m_fStartTime": start}]))
    for w, x, z, zoom in plan.points:
        ch.append(obj("Point_%d" % w, (x, 0, z), None, tag="MissionPoint",
                      comps=[{"type": "PointAgent", "m_idxWave": w, "m_fMaxZoom": zoom}]))
    for i, (x, z) in enumerate(plan.splines):
        ch.append(obj("Spline_%02d" % i, (x, 0.1, z), None, tag="Spline", comps=[{"type": "SplineAgent", "m_index": i}]))
    if plan.end_zone:
        x, z = plan.end_zone
        # The exit the enemies run for: a glowing patch on the floor.
        ch.append(obj("EndZone", (x, 0.02, z), None, (5, 0.02, 3),
                      look("Cube", (0.9, 0.15, 0.1), shader="Unlit/Color")))
    return {"name": "NPCGroup_%02d" % plan.n, "children": ch}


# ---- the stage scenes ------------------------------------------------------------------------------

class Stage:
    def __init__(self, name, seed):
        self.name = name
        self.rng = random.Random(seed)
        self.level = []    # still geometry, merged into batches
        self.extra = []    # objects that move, switch or face the camera

    def add(self, *objs):
        self.level.extend(objs)

    def floor(self, color):
        length = Z_MAX - Z_MIN
        self.add(solid("Floor", (0, -0.5, (Z_MIN + Z_MAX) / 2), (2 * LANE + 1, 1, length + 1), color, walkable=True))

    def bounds(self, height, color, ends=True, sides=True, end_height=None, hidden_sides=False):
        """The walls that end the floor: beyond them nothing is walkable. Hidden
        sides hold only their collider, where a facade stands on the line."""
        length = Z_MAX - Z_MIN + 2
        mid = (Z_MIN + Z_MAX) / 2
        if sides:
            for side in (-1, 1):
                if hidden_sides:
                    self.add(obj("Bound", (side * (LANE + 0.5), height / 2, mid), None, (1, height, length),
                                 comps=[{"type": "BoxCollider"}, {"type": "NavMeshSource", "walkable": False}]))
                else:
                    self.add(solid("Bound", (side * (LANE + 0.5), height / 2, mid), (1, height, length), color,
                                   walkable=False))
        if ends:
            eh = end_height or height
            self.add(solid("Bound", (0, eh / 2, Z_MIN - 0.5), (2 * LANE + 2, eh, 1), color, walkable=False))
            self.add(solid("Bound", (0, eh / 2, Z_MAX + 0.5), (2 * LANE + 2, eh, 1), color, walkable=False))


def player_marker(intro, seconds, camera=None):
    c = {"type": "PlayerAgent", "m_bIntro": True, "m_idxIntro": intro, "m_fIntroTime": seconds}
    if camera:
        vec3, t = camera
        c.update({"m_bCameraAction": True, "m_vCameraVector": vec(vec3), "m_fCameraTime": t})
    return obj("Player", (0, 0, 0), None, tag="Player", comps=[c])


def windows(side, x_face, z0, z1, y0, y1, dz, dy, color, lit, rng, lit_share=0.15, w=1.2, h=1.5):
    """A grid of window panes on a facade facing the lane."""
    out = []
    z = z0 + dz / 2
    while z < z1 - dz / 2 + 0.01:
        y = y0
        while y + h < y1:
            c = lit if rng.random() < lit_share else color
            out.append(part("Window", (x_face, y + h / 2, z), (0.12, h, w), c, shader="Unlit/Color"))
            y += dy
        z += dz
    return out


def building_row(st, side, palette, z0, z1, rng, hmin, hmax, depth=12, ruined=False, lit=(0.95, 0.8, 0.45)):
    z = z0
    while z < z1:
        w = rng.uniform(9, 15)
        h = rng.uniform(hmin, hmax)
        col = rng.choice(palette)
        # The facade stands on the edge of the floor.
        x = side * (LANE + depth / 2)
        face = side * (LANE - 0.05)
        st.add(part("Building", (x, h / 2, z + w / 2), (depth, h, w - 0.3), col))
        # A cornice and a ground-floor band.
        st.add(part("Cornice", (side * (LANE - 0.2), h - 0.3, z + w / 2), (0.6, 0.5, w - 0.2),
                    tuple(c * 0.8 for c in col)))
        st.add(part("Shopfront", (face, 1.6, z + w / 2), (0.14, 3.2, w - 1.2), (0.12, 0.12, 0.14)))
        st.add(part("Awning", (side * (LANE - 0.7), 3.4, z + w / 2), (1.4, 0.12, w - 2),
                    rng.choice(((0.55, 0.15, 0.12), (0.15, 0.35, 0.3), (0.5, 0.42, 0.2)))))
        top = h - 1.2
        if ruined:
            # A broken top: a step or two knocked out of the roof line.
            bite = rng.uniform(2, 6)
            st.add(part("Rubble", (side * (LANE + 3.5), top - bite / 2, z + w * 0.7), (6, bite, w * 0.35), (0.08, 0.07, 0.07)))
            top -= bite
        st.add(*windows(side, face, z + 0.3, z + w - 0.3, 4.4, top, 2.6, 3.2, (0.1, 0.13, 0.17), lit, rng,
                        lit_share=0.12 if not ruined else 0.08))
        z += w


def street_lamp(name, x, z, yaw):
    side = 1 if x > 0 else -1
    pole = (0.2, 0.21, 0.22)
    head = obj("Head", (-side * 1.2, 5.6, 0), None, (0.5, 0.3, 0.5),
               look("Sphere", (1.0, 0.9, 0.65), shader="Unlit/Color") +
               [{"type": "LodSwitcher", "meshNames": ["Sphere", "Cylinder", "Cube"]}, {"type": "LODManager"}])
    return obj(name, (x, 0, z), None, None, comps=[{"type": "BoxCollider", "center": [0, 2.9, 0], "size": [0.3, 5.8, 0.3]},
                                                   {"type": "NavMeshSource", "walkable": False}],
               children=[part("Pole", (0, 2.9, 0), (0.16, 2.9, 0.16), pole, mesh="Cylinder"),
                         part("Arm", (-side * 0.6, 5.75, 0), (1.3, 0.1, 0.1), pole), head])


def car(name, x, z, yaw, body, burnt=False):
    dark = (0.08, 0.08, 0.08)
    paint = (0.12, 0.1, 0.09) if burnt else body
    ch = [part("Body", (0, 0.62, 0), (1.8, 0.7, 4.2), paint),
          part("Cabin", (0, 1.2, -0.2), (1.6, 0.55, 2.2), tuple(c * 0.85 for c in paint)),
          part("Glass", (0, 1.22, 0.92), (1.5, 0.45, 0.06), (0.1, 0.12, 0.14) if not burnt else dark)]
    for wx in (-0.85, 0.85):
        for wz in (-1.35, 1.35):
            ch.append(part("Wheel", (wx, 0.34, wz), (0.68, 0.13, 0.68), dark, mesh="Cylinder", rot=(0, 0, 90)))
    return obj(name, (x, 0, z), (0, yaw, 0), None,
               comps=[{"type": "BoxCollider", "center": [0, 0.75, 0], "size": [1.8, 1.5, 4.2]},
                      {"type": "NavMeshSource", "walkable": False}], children=ch)


def city_scene():
    """A street of the city: asphalt between shopfronts and flats, wrecks along the kerbs."""
    st = Stage("KX_01_G", 11)
    rng = st.rng
    asphalt, walk = (0.2, 0.2, 0.22), (0.44, 0.43, 0.41)
    st.floor(asphalt)
    st.bounds(6, (0.36, 0.34, 0.32), end_height=1.2, hidden_sides=True)
    for side in (-1, 1):
        st.add(part("Sidewalk", (side * 8.3, 0.01, 45), (2.4, 0.04, 107), walk))
        st.add(part("Kerb", (side * 7.05, 0.04, 45), (0.14, 0.1, 107), (0.6, 0.6, 0.58)))
    z = -6
    while z < 97:
        st.add(part("Marking", (0, 0.015, z), (0.16, 0.03, 2.6), (0.85, 0.82, 0.7)))
        z += 6
    for zc in (20, 58):
        for k in range(8):
            st.add(part("Crossing", (-5.6 + k * 1.6, 0.015, zc), (0.8, 0.03, 3.2), (0.8, 0.8, 0.76)))
    palette = [(0.55, 0.42, 0.35), (0.62, 0.58, 0.5), (0.45, 0.4, 0.42), (0.6, 0.5, 0.38), (0.5, 0.52, 0.55)]
    for side in (-1, 1):
        building_row(st, side, palette, -14, 104, rng, 9, 24)
    # The far end: a jersey barrier across the road, the street beyond it, and
    # the block that closes it.
    st.add(part("FarStreet", (0, -0.02, 118), (19, 0.04, 40), asphalt))
    for side in (-1, 1):
        building_row(st, side, palette, 99, 140, rng, 10, 22)
    st.add(part("FarBlock", (0, 12, 142), (40, 24, 6), (0.5, 0.46, 0.42)))
    bus = [part("Bus", (0, 1.6, 0), (2.6, 2.8, 11), (0.75, 0.6, 0.15)),
           part("BusWindows", (0, 2.2, 0), (2.64, 0.9, 10), (0.1, 0.12, 0.14))]
    st.add(obj("CrashedBus", (-2, 0, 106), (0, 70, 8), None, children=bus))
    for k in range(6):
        st.add(part("Barrier", (-7.5 + k * 3, 0.55, Z_MAX + 0.5), (2.8, 1.1, 0.7), (0.7, 0.68, 0.64)))
    st.add(car("PoliceCar", 3, -6.5, 80, (0.9, 0.9, 0.92)))
    for k, (x, z, yaw, col, burnt) in enumerate([(8.2, 14, 4, (0.5, 0.1, 0.1), False), (-8.3, 27, -6, (0.15, 0.25, 0.45), True),
                                                  (8.1, 44, 10, (0.3, 0.3, 0.3), False), (-8.2, 63, 2, (0.6, 0.55, 0.2), False),
                                                  (8.3, 81, -8, (0.2, 0.35, 0.2), True)]):
        st.add(car("Car_%d" % k, x, z, yaw, col, burnt))
    for k, z in enumerate((4, 22, 38, 54, 72, 88)):
        x = 8.9 if k % 2 == 0 else -8.9
        st.add(street_lamp("Lamp_%d" % k, x, z, 0))
    for k, z in enumerate((9, 33, 70)):
        st.add(solid("Hydrant", (-7.6, 0.35, z), (0.3, 0.35, 0.3), (0.75, 0.1, 0.08), mesh="Cylinder", walkable=False))
    for k, z in enumerate((17, 49, 86)):
        st.add(solid("TrashBags", (7.7, 0.35, z), (1.0, 0.7, 1.4), (0.08, 0.09, 0.08), walkable=False))
    st.add(solid("FireBarrel", (-7.9, 0.45, 36), (0.6, 0.45, 0.6), (0.35, 0.2, 0.12), mesh="Cylinder", walkable=False))
    st.extra += [glow("BarrelFire", (-7.9, 1.2, 36), 1.4), light("BarrelLight", 2, (1, 0.55, 0.2), 1.6, (-7.9, 1.6, 36), rng=12)]
    for k in range(3):
        st.extra.append(decal("OilStain_%d" % k, (rng.uniform(-5, 5), 0, 15 + 28 * k), (3, 1, 3), "Models/FX/Materials/DecalOil"))
    settings = {"ambient": [0.42, 0.42, 0.45], "skybox": "Skyboxs/StageDay", "fog": True, "fogColor": [0.7, 0.7, 0.68],
                "fogMode": 3, "fogDensity": 0.008}
    sun = light("Sun", 1, (1, 0.94, 0.84), 1.05, rot=(48, 35, 0))
    return st, settings, [sun], player_marker(0, 2.5)


def subway_scene():
    """A station platform under the city: tiled walls, pillars, a train at the platform."""
    st = Stage("KX_02_G", 22)
    rng = st.rng
    tile, band, ceiling = (0.74, 0.76, 0.68), (0.16, 0.42, 0.3), (0.2, 0.21, 0.22)
    st.floor((0.5, 0.49, 0.45))
    st.bounds(4.6, tile, sides=False)
    st.add(solid("Bound", (-LANE - 0.5, 2.3, (Z_MIN + Z_MAX) / 2), (1, 4.6, Z_MAX - Z_MIN + 2), tile, walkable=False))
    # The platform edge: only the screen doors show there.
    st.add(obj("Bound", (LANE + 0.5, 2.3, (Z_MIN + Z_MAX) / 2), None, (1, 4.6, Z_MAX - Z_MIN + 2),
               comps=[{"type": "BoxCollider"}, {"type": "NavMeshSource", "walkable": False}]))
    mid = (Z_MIN + Z_MAX) / 2
    st.add(solid("Ceiling", (0, 4.8, mid), (2 * LANE + 8, 0.4, Z_MAX - Z_MIN + 4), ceiling, layer="Ignore Raycast"))
    z = Z_MIN + 1.5
    while z < Z_MAX:
        st.add(part("Seam", (0, 0.012, z), (2 * LANE, 0.02, 0.06), (0.36, 0.35, 0.32)))
        z += 3
    for x in (-4, 4):
        st.add(part("LightStrip", (x, 4.56, mid), (0.35, 0.06, Z_MAX - Z_MIN - 4), (0.95, 1.0, 0.92), shader="Unlit/Color",
                    layer="Ignore Raycast"))
    # The wall on the left: a coloured band, the station name, adverts and benches.
    st.add(part("Band", (-LANE + 0.02, 1.45, mid), (0.06, 0.35, Z_MAX - Z_MIN), band))
    st.add(part("BandTop", (-LANE + 0.02, 3.6, mid), (0.06, 0.15, Z_MAX - Z_MIN), band))
    for k, z in enumerate(range(2, 96, 12)):
        if k % 2 == 0:
            st.add(part("NameBoard", (-LANE + 0.04, 2.4, z), (0.06, 0.7, 3.4), (0.1, 0.16, 0.4)))
            st.add(part("NameText", (-LANE + 0.08, 2.4, z), (0.04, 0.16, 2.6), (0.95, 0.95, 0.95), shader="Unlit/Color"))
        else:
            c = rng.choice(((0.8, 0.3, 0.2), (0.2, 0.5, 0.8), (0.85, 0.7, 0.2), (0.4, 0.7, 0.35)))
            st.add(part("Advert", (-LANE + 0.04, 2.3, z), (0.06, 1.6, 2.6), c, shader="Unlit/Color"))
            st.add(part("AdvertFrame", (-LANE + 0.03, 2.3, z), (0.05, 1.75, 2.75), (0.1, 0.1, 0.1)))
        st.add(solid("Bench", (-LANE + 0.7, 0.25, z + 5), (0.6, 0.5, 2.0), (0.45, 0.3, 0.18), walkable=False))
    # The pillars along both edges.
    for z in range(0, 98, 10):
        for x in (-7.6, 7.6):
            st.add(solid("Pillar", (x, 2.3, z), (0.8, 4.6, 0.8), (0.66, 0.66, 0.6), walkable=False))
            st.add(part("PillarBand", (x, 1.45, z), (0.84, 0.35, 0.84), band))
    # The platform edge, the screen doors and the track with its train.
    st.add(part("EdgeLine", (LANE - 0.35, 0.015, mid), (0.3, 0.03, Z_MAX - Z_MIN), (0.95, 0.8, 0.1)))
    st.add(part("Pit", (LANE + 4, -1.4, mid), (7, 0.2, Z_MAX - Z_MIN + 4), (0.14, 0.13, 0.12)))
    for x in (LANE + 2.6, LANE + 4.1):
        st.add(part("Rail", (x, -1.2, mid), (0.12, 0.15, Z_MAX - Z_MIN + 4), (0.45, 0.43, 0.4)))
    z = Z_MIN
    while z < Z_MAX + 2:
        st.add(part("Sleeper", (LANE + 3.35, -1.27, z), (2.4, 0.1, 0.3), (0.25, 0.2, 0.15)))
        z += 1.5
    train = [part("Car", (0, 1.2, 0), (3.0, 3.6, 60), (0.7, 0.72, 0.75)),
             part("Stripe", (-1.52, 0.9, 0), (0.04, 0.3, 60), (0.8, 0.15, 0.1))]
    for k in range(14):
        train.append(part("TrainWindow", (-1.53, 1.9, -27 + k * 4.2), (0.04, 1.0, 2.4), (0.75, 0.82, 0.7), shader="Unlit/Color"))
    st.add(obj("Train", (LANE + 3.35, -1.1, 40), None, None, children=train))
    # Platform screen doors: frames and glass between the platform and the track.
    for z in range(-6, 98, 6):
        st.add(part("DoorFrame", (LANE - 0.1, 1.3, z), (0.2, 2.6, 0.2), (0.3, 0.32, 0.34)))
    st.add(part("DoorHeader", (LANE - 0.1, 2.75, mid), (0.3, 0.3, Z_MAX - Z_MIN + 2), (0.3, 0.32, 0.34)))
    st.add(part("Lintel", (LANE + 0.5, 3.75, mid), (1, 1.7, Z_MAX - Z_MIN + 2), tile))
    st.extra.append(obj("DoorGlass", (LANE - 0.1, 1.3, mid), None, (0.05, 2.5, Z_MAX - Z_MIN),
                        look("Cube", (0.6, 0.8, 0.85, 0.22), shader="Unlit/Transparent")))
    # Stairs up at the far end, beyond the wall.
    for k in range(8):
        st.add(part("Step", (-2, 0.2 + k * 0.35, Z_MAX + 2 + k * 0.5), (6, 0.4, 0.5), (0.55, 0.54, 0.5)))
    st.extra += [light("Fluorescent_A", 2, (0.85, 1.0, 0.9), 1.3, (0, 4.0, 22), rng=30),
                 light("Fluorescent_B", 2, (0.85, 1.0, 0.9), 1.3, (0, 4.0, 70), rng=30),
                 obj("Screens", (0, 0, 0), None, None, comps=[{"type": "VideoNode"}])]
    for k in range(3):
        st.extra.append(decal("Blood_%d" % k, (rng.uniform(-5, 5), 0, 12 + 30 * k), (2.5, 1, 2.5), "Models/FX/Materials/DecalBlood"))
    settings = {"ambient": [0.34, 0.38, 0.36], "skybox": "Skyboxs/StageTunnel", "fog": True, "fogColor": [0.08, 0.12, 0.11],
                "fogMode": 3, "fogDensity": 0.018}
    sun = light("Sun", 1, (0.8, 0.9, 0.85), 0.55, rot=(70, -20, 0))
    return st, settings, [sun], player_marker(1, 3.0)


def office_scene():
    """An open-plan office floor: desks along both sides, windows onto the city on the left."""
    st = Stage("KX_03_G", 33)
    rng = st.rng
    carpet, wall = (0.3, 0.33, 0.4), (0.78, 0.76, 0.72)
    st.floor(carpet)
    mid = (Z_MIN + Z_MAX) / 2
    # The right wall, the ends and the ceiling with its light panels.
    st.add(solid("Bound", (LANE + 0.5, 1.75, mid), (1, 3.5, Z_MAX - Z_MIN + 2), wall, walkable=False))
    st.bounds(3.5, wall, sides=False)
    st.add(solid("Ceiling", (0, 3.7, mid), (2 * LANE + 2, 0.4, Z_MAX - Z_MIN + 2), (0.86, 0.86, 0.84), layer="Ignore Raycast"))
    for z in range(-6, 98, 4):
        for x in (-6, -2, 2, 6):
            st.add(part("CeilingLight", (x, 3.49, z), (1.2, 0.03, 0.6), (1.0, 1.0, 0.95), shader="Unlit/Color",
                        layer="Ignore Raycast"))
    for z in range(-6, 98, 8):
        st.add(part("CarpetTile", (0, 0.008, z), (2 * LANE, 0.012, 4), (0.27, 0.3, 0.36)))
    # The window wall: sill, mullions and glass, the skyline beyond.
    st.add(solid("Sill", (-LANE - 0.5, 0.45, mid), (1, 0.9, Z_MAX - Z_MIN + 2), (0.5, 0.5, 0.52), walkable=False))
    st.add(part("Header", (-LANE - 0.5, 3.3, mid), (1, 0.4, Z_MAX - Z_MIN + 2), (0.5, 0.5, 0.52)))
    for z in range(-8, 100, 3):
        st.add(part("Mullion", (-LANE - 0.2, 2.1, z), (0.12, 2.4, 0.12), (0.25, 0.26, 0.28)))
    st.extra.append(obj("WindowGlass", (-LANE - 0.25, 2.1, mid), None, (0.04, 2.4, Z_MAX - Z_MIN + 2),
                        look("Cube", (0.55, 0.7, 0.8, 0.18), shader="Unlit/Transparent")))
    # The glass needs a collider of its own so nothing walks out of the window.
    st.add(obj("WindowStop", (-LANE - 0.25, 2.1, mid), None, (0.1, 2.4, Z_MAX - Z_MIN + 2),
               comps=[{"type": "BoxCollider"}, {"type": "NavMeshSource", "walkable": False}]))
    for k in range(16):
        h = rng.uniform(20, 70)
        st.add(part("Tower", (-40 - rng.uniform(0, 40), h / 2 - 30, -20 + k * 9), (rng.uniform(8, 14), h, 8),
                    rng.choice(((0.45, 0.5, 0.56), (0.6, 0.6, 0.62), (0.35, 0.38, 0.42)))))
    # Desks with screens and chairs along both sides.
    for side in (-1, 1):
        for z in range(-4, 96, 3):
            x = side * 8.2
            st.add(solid("Desk", (x, 0.74, z), (1.4, 0.06, 1.6), (0.62, 0.5, 0.36), walkable=False))
            st.add(part("DeskLeg", (x, 0.36, z - 0.7), (1.3, 0.72, 0.05), (0.3, 0.3, 0.32)))
            st.add(part("Monitor", (x + side * 0.35, 1.05, z), (0.06, 0.42, 0.62), (0.08, 0.08, 0.09)))
            st.add(part("Screen", (x + side * 0.31, 1.05, z), (0.02, 0.36, 0.56),
                        (0.25, 0.45, 0.7) if rng.random() < 0.6 else (0.05, 0.05, 0.06), shader="Unlit/Color"))
            chair_rot = (0, rng.uniform(-40, 40), 85 if rng.random() < 0.25 else 0)
            st.add(part("Chair", (x - side * 0.95, 0.5, z + rng.uniform(-0.3, 0.3)), (0.55, 0.9, 0.55), (0.15, 0.16, 0.2),
                        rot=chair_rot))
        for z in range(0, 96, 9):
            st.add(solid("Partition", (side * 7.1, 0.6, z + 1.5), (0.08, 1.2, 5.0), (0.55, 0.6, 0.66), walkable=False))
    # The right wall: meeting rooms behind glass, whiteboards, a plant now and then.
    for z in range(4, 96, 16):
        st.add(part("Whiteboard", (LANE - 0.03, 1.7, z), (0.04, 1.1, 2.4), (0.95, 0.95, 0.93), shader="Unlit/Color"))
        st.add(part("Scrawl", (LANE - 0.06, 1.8, z + 0.3), (0.02, 0.08, 1.5), (0.7, 0.1, 0.1), shader="Unlit/Color"))
    for z in (10, 42, 74):
        st.add(solid("Pot", (LANE - 0.6, 0.3, z), (0.5, 0.3, 0.5), (0.45, 0.25, 0.15), mesh="Cylinder", walkable=False))
        st.add(part("Plant", (LANE - 0.6, 1.05, z), (0.9, 0.9, 0.9), (0.18, 0.4, 0.15), mesh="Sphere"))
    for k in range(12):
        st.add(part("Paper", (rng.uniform(-6, 6), 0.02, rng.uniform(0, 95)), (0.3, 0.005, 0.22), (0.92, 0.92, 0.9),
                    rot=(0, rng.uniform(0, 180), 0)))
    st.extra += [light("PanelLight_A", 2, (1, 0.98, 0.9), 1.1, (0, 3.1, 20), rng=26),
                 light("PanelLight_B", 2, (1, 0.98, 0.9), 1.1, (0, 3.1, 66), rng=26)]
    for k in range(3):
        st.extra.append(decal("Blood_%d" % k, (rng.uniform(-5, 5), 0, 18 + 27 * k), (2.4, 1, 2.4), "Models/FX/Materials/DecalBlood"))
    settings = {"ambient": [0.5, 0.5, 0.52], "skybox": "Skyboxs/StageOffice", "fog": True, "fogColor": [0.62, 0.66, 0.7],
                "fogMode": 3, "fogDensity": 0.01}
    sun = light("Sun", 1, (1, 0.97, 0.9), 0.85, rot=(35, 70, 0))
    return st, settings, [sun], player_marker(3, 2.5)


def rooftop_scene():
    """The last rooftop above the burning city at dusk: parapets, plant and a helipad."""
    st = Stage("KX_04_G", 44)
    rng = st.rng
    roof, parapet = (0.36, 0.36, 0.38), (0.5, 0.48, 0.46)
    st.floor(roof)
    mid = (Z_MIN + Z_MAX) / 2
    st.bounds(1.1, parapet)
    # The roof goes on beyond the parapets with the building's plant on it.
    for side in (-1, 1):
        st.add(part("RoofSide", (side * 13.5, -0.5, mid), (7, 1, Z_MAX - Z_MIN + 2), (0.33, 0.33, 0.35)))
        st.add(part("Ledge", (side * 17.2, 0.4, mid), (0.4, 0.8, Z_MAX - Z_MIN + 2), parapet))
    st.add(part("Helipad", (0, 0.01, 6), (7, 0.02, 7), (0.3, 0.32, 0.3)))
    st.add(part("HeliH", (-1.2, 0.02, 6), (0.5, 0.02, 3.4), (0.95, 0.95, 0.9)))
    st.add(part("HeliH", (1.2, 0.02, 6), (0.5, 0.02, 3.4), (0.95, 0.95, 0.9)))
    st.add(part("HeliH", (0, 0.02, 6), (2.4, 0.02, 0.5), (0.95, 0.95, 0.9)))
    for z in range(8, 96, 14):
        x = rng.choice((-13, 13))
        st.add(part("AirUnit", (x, 0.8, z), (3, 1.6, 2.2), (0.6, 0.62, 0.64)))
        st.add(part("Fan", (x, 1.62, z), (1.4, 0.05, 1.4), (0.15, 0.15, 0.16), mesh="Cylinder"))
    st.add(part("StairHouse", (13, 1.6, 40), (4.5, 3.2, 6), (0.55, 0.52, 0.48)))
    st.add(part("Door", (10.74, 1.1, 40), (0.05, 2.2, 1.1), (0.3, 0.2, 0.15)))
    for k, (x, z) in enumerate(((-13.5, 24), (-13, 70))):
        st.add(part("TankLeg", (x, 2, z), (0.2, 4, 0.2), (0.2, 0.2, 0.2)))
        st.add(part("Tank", (x, 5, z), (3, 2, 3), (0.42, 0.3, 0.22), mesh="Cylinder"))
        st.add(part("TankRoof", (x, 7.2, z), (3.2, 0.6, 3.2), (0.3, 0.22, 0.16), mesh="Sphere"))
    st.add(part("Mast", (13.5, 8, 88), (0.3, 8, 0.3), (0.5, 0.5, 0.52), mesh="Cylinder"))
    st.add(part("MastLight", (13.5, 16.2, 88), (0.5, 0.5, 0.5), (1, 0.1, 0.1), mesh="Sphere", shader="Unlit/Color"))
    st.add(part("SignFrame", (-14, 5, 52), (0.3, 6, 14), (0.2, 0.2, 0.22)))
    st.add(part("Sign", (-13.8, 6, 52), (0.1, 3.2, 12), (0.9, 0.25, 0.55), shader="Unlit/Color"))
    # The city far below and the towers around.
    for k in range(40):
        side = rng.choice((-1, 1))
        x = side * rng.uniform(24, 120)
        z = rng.uniform(-60, 170)
        top = rng.uniform(-45, 30) if abs(x) < 50 else rng.uniform(-60, -5)
        st.add(part("Tower", (x, (top - 80) / 2, z), (rng.uniform(10, 22), top + 80, rng.uniform(10, 22)),
                    rng.choice(((0.25, 0.24, 0.3), (0.32, 0.3, 0.34), (0.2, 0.2, 0.24)))))
        if top > -20:
            st.add(part("TowerLights", (x - side * 5.2, top - 6, z), (0.1, 10, 6), (0.95, 0.7, 0.35), shader="Unlit/Color"))
    for k in range(14):
        z = -30 + k * 14
        st.add(part("TowerAhead", (rng.uniform(-40, 40), -20, 150 + rng.uniform(0, 40)), (16, 60, 16), (0.22, 0.2, 0.26)))
    # A searchlight that swings round to its angle.
    searchlight = obj("Searchlight", (12.5, 0, 30), None, None,
                      comps=[{"type": "RotationNode", "m_Trans": "./Head", "m_fTurretAngle": 45}],
                      children=[part("Stand", (0, 0.6, 0), (0.5, 1.2, 0.5), (0.25, 0.25, 0.27)),
                                obj("Head", (0, 1.4, 0), (0, -70, 0), None,
                                    children=[part("Lamp", (0, 0, 0.3), (0.7, 0.7, 0.9), (0.3, 0.3, 0.32), mesh="Cylinder",
                                                   rot=(90, 0, 0)),
                                              part("Lens", (0, 0, 0.76), (0.6, 0.04, 0.6), (1, 1, 0.85), mesh="Cylinder",
                                                   rot=(90, 0, 0), shader="Unlit/Color")])])
    st.extra += [searchlight, light("Beacon", 2, (1, 0.4, 0.3), 1.2, (0, 3, 46), rng=30)]
    # Dust of the landing at the start, fading away.
    for k in range(4):
        st.extra.append(obj("LandingDust_%d" % k, (rng.uniform(-2, 2), 0.4, rng.uniform(3, 9)), None, (2.2, 2.2, 2.2),
                            look("Quad", None, material="FX/Materials/Smoke") +
                            [{"type": "BillboardNode"}, {"type": "DestroyNode", "m_fLifeTime": 4.0 + k * 0.5}]))
    settings = {"ambient": [0.42, 0.36, 0.44], "skybox": "Skyboxs/StageDusk", "fog": True, "fogColor": [0.45, 0.3, 0.38],
                "fogMode": 3, "fogDensity": 0.009}
    # The anchor that some stages turn round: it holds the low sun.
    rig = obj("SkyRig", (0, 0, 0), (0, 90, 0), None, children=[light("Sun", 1, (1, 0.62, 0.4), 1.1, rot=(18, 0, 0))])
    return st, settings, [rig], player_marker(2, 3.0, camera=((7, 5, 16), 2.0))


def ruin_scene():
    """Downtown after the fall: gutted blocks, burning wrecks and craters under a red sky."""
    st = Stage("KX_05_G", 55)
    rng = st.rng
    asphalt = (0.17, 0.16, 0.16)
    st.floor(asphalt)
    st.bounds(5, (0.22, 0.2, 0.2), end_height=2.2, hidden_sides=True)
    for side in (-1, 1):
        st.add(part("Sidewalk", (side * 8.3, 0.01, 45), (2.4, 0.04, 107), (0.3, 0.28, 0.27)))
    palette = [(0.32, 0.28, 0.26), (0.26, 0.24, 0.24), (0.36, 0.3, 0.26), (0.22, 0.22, 0.24)]
    for side in (-1, 1):
        building_row(st, side, palette, -14, 104, rng, 8, 26, ruined=True, lit=(1.0, 0.45, 0.12))
    for k in range(10):
        z = rng.uniform(0, 95)
        x = rng.choice((-1, 1)) * rng.uniform(7.3, 8.8)
        st.add(solid("Rubble", (x, 0.35, z), (rng.uniform(1, 1.8), 0.7, rng.uniform(1, 2)), (0.3, 0.28, 0.26),
                     rot=(rng.uniform(-10, 10), rng.uniform(0, 90), rng.uniform(-15, 15)), walkable=False))
    for k in range(7):
        st.add(part("Crater", (rng.uniform(-6, 6), 0.005, rng.uniform(2, 94)), (rng.uniform(2.5, 4), 0.01, rng.uniform(2.5, 4)),
                    (0.08, 0.07, 0.07), mesh="Cylinder"))
    # Bent girders of a fallen block over the far end.
    for k in range(5):
        st.add(part("Girder", (-6 + k * 3, 3.5 + k * 0.6, 101), (0.4, 0.5, 9), (0.3, 0.18, 0.12), rot=(20 + k * 6, 10 * k, 0)))
    st.add(part("FallenBlock", (2, 6, 108), (22, 12, 8), (0.24, 0.22, 0.22), rot=(0, 0, 14)))
    fires = []
    for k, (x, z) in enumerate(((8.2, 18), (-8.2, 47), (8.1, 76))):
        st.add(car("Wreck_%d" % k, x, z, rng.uniform(-15, 15), (0.1, 0.1, 0.1), burnt=True))
        fires.append(glow("Fire_%d" % k, (x, 1.9, z), 2.6))
    st.extra += fires
    st.extra += [light("FireLight_A", 2, (1, 0.45, 0.15), 2.0, (8, 2.5, 18), rng=16),
                 light("FireLight_B", 2, (1, 0.45, 0.15), 2.0, (-8, 2.5, 47), rng=16)]
    # Loose debris in three levels of detail; the quality setting picks one.
    fine = [part("Chunk", (rng.uniform(-3, 3), 0.15, rng.uniform(-3, 3)), (0.3, 0.3, 0.3), (0.32, 0.3, 0.28),
                 rot=(rng.uniform(0, 90), rng.uniform(0, 90), 0)) for _ in range(10)]
    medium = [part("Chunk", (rng.uniform(-3, 3), 0.2, rng.uniform(-3, 3)), (0.5, 0.4, 0.5), (0.32, 0.3, 0.28)) for _ in range(4)]
    coarse = [part("Chunk", (0, 0.25, 0), (1.2, 0.5, 1.0), (0.32, 0.3, 0.28))]
    st.extra.append(obj("Debris", (-5, 0, 30), None, None, comps=[{"type": "LODNode", "m_listLOD": ["./Fine", "./Medium", "./Coarse"]}],
                        children=[obj("Fine", children=fine), obj("Medium", children=medium, active=False),
                                  obj("Coarse", children=coarse, active=False)]))
    for k in range(4):
        st.extra.append(decal("Scorch_%d" % k, (rng.uniform(-6, 6), 0, 10 + 22 * k), (3.4, 1, 3.4), "Models/FX/Materials/DecalOil"))
    settings = {"ambient": [0.36, 0.26, 0.24], "skybox": "Skyboxs/StageEmber", "fog": True, "fogColor": [0.28, 0.13, 0.09],
                "fogMode": 3, "fogDensity": 0.016}
    sun = light("Sun", 1, (1, 0.55, 0.35), 0.85, rot=(28, -40, 0))
    return st, settings, [sun], player_marker(1, 2.5, camera=((-6, 4, 14), 2.0))


def range_scene():
    """Farmland at the end of the day: fenced fields, a barn and a water tower, hills far off."""
    st = Stage("KX_Bouns", 66)
    rng = st.rng
    grass, wood = (0.3, 0.4, 0.2), (0.42, 0.3, 0.18)
    st.floor((0.36, 0.4, 0.24))
    st.add(part("Fields", (0, -0.55, 45), (500, 1, 500), grass, layer="Ignore Raycast"))
    st.extra.append(obj("Terrain", (0, 0, 45), None, None,
                        comps=[{"type": "TerrainRand", "prefab": "Models/Prop/PropCover_01", "count": 1000,
                                "randomRotationY": 360}]))
    st.add(part("Track", (0, 0.01, 45), (3, 0.02, 106), (0.45, 0.38, 0.26)))
    # The fence round the lane: posts, rails and the collider that holds it.
    mid = (Z_MIN + Z_MAX) / 2
    for side in (-1, 1):
        st.add(obj("Fence", (side * (LANE + 0.5), 0.7, mid), None, (0.3, 1.4, Z_MAX - Z_MIN + 2),
                   comps=[{"type": "BoxCollider"}, {"type": "NavMeshSource", "walkable": False}]))
        for y in (0.5, 1.05):
            st.add(part("Rail", (side * (LANE + 0.5), y, mid), (0.08, 0.12, Z_MAX - Z_MIN + 2), wood))
        z = Z_MIN - 1
        while z < Z_MAX + 1.5:
            st.add(part("Post", (side * (LANE + 0.5), 0.7, z), (0.16, 1.4, 0.16), (0.36, 0.26, 0.16)))
            z += 3
    st.bounds(1.4, wood, sides=False)
    # The farm beyond the fence.
    st.add(part("Barn", (-24, 4, 40), (12, 8, 18), (0.55, 0.15, 0.12)))
    st.add(part("BarnRoofL", (-27, 9.2, 40), (7.4, 0.4, 18.6), (0.25, 0.22, 0.2), rot=(0, 0, 32)))
    st.add(part("BarnRoofR", (-21, 9.2, 40), (7.4, 0.4, 18.6), (0.25, 0.22, 0.2), rot=(0, 0, -32)))
    st.add(part("BarnDoor", (-17.96, 2.5, 40), (0.1, 5, 5), (0.9, 0.88, 0.8)))
    for x, z in ((20, 20), (22, 24), (19, 27), (24, 70), (21, 73)):
        st.add(part("HayBale", (x, 0.8, z), (1.6, 0.8, 1.6), (0.85, 0.72, 0.35), mesh="Cylinder", rot=(90, 0, 0)))
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        st.add(part("TowerLeg", (26 + math.cos(a) * 1.5, 5, 50 + math.sin(a) * 1.5), (0.25, 10, 0.25), (0.4, 0.32, 0.22)))
    st.add(part("WaterTank", (26, 12, 50), (4.4, 2.2, 4.4), (0.6, 0.55, 0.5), mesh="Cylinder"))
    for k in range(24):
        side = rng.choice((-1, 1))
        x, z = side * rng.uniform(14, 60), rng.uniform(-20, 130)
        if abs(x + 24) < 9 and abs(z - 40) < 12:
            continue
        h = rng.uniform(3, 6)
        st.add(part("Trunk", (x, h / 2, z), (0.4, h / 2, 0.4), (0.3, 0.22, 0.15), mesh="Cylinder"))
        st.add(part("Crown", (x, h + 1.2, z), (3.2, 3.0, 3.2), rng.choice(((0.16, 0.3, 0.12), (0.22, 0.35, 0.14))),
                    mesh="Sphere"))
    for k in range(7):
        st.add(part("Hill", (rng.uniform(-220, 220), -20, 230 + rng.uniform(0, 60)), (rng.uniform(120, 200), 70, 90),
                    (0.28, 0.36, 0.22), mesh="Sphere"))
    # Targets on stands along the far fence.
    for k, z in enumerate((84, 90, 95)):
        x = 7.8 if k % 2 else -7.8
        st.add(part("TargetStand", (x, 0.8, z), (0.12, 1.6, 0.12), wood))
        st.add(part("Target", (x, 1.7, z), (0.9, 0.05, 0.9), (0.9, 0.88, 0.85), mesh="Cylinder", rot=(90, 0, 0)))
        st.add(part("Bull", (x, 1.7, z - 0.04), (0.35, 0.05, 0.35), (0.8, 0.1, 0.08), mesh="Cylinder", rot=(90, 0, 0)))
    # A signal flare burning out on the far track.
    st.extra.append(obj("Flare", (0, 0.6, 96), None, (1.5, 1.5, 1.5),
                        look("Quad", None, material="FX/Materials/Fire") +
                        [{"type": "BillboardNode"}, {"type": "AutoDestroy", "m_LiveTime": 40}]))
    settings = {"ambient": [0.5, 0.46, 0.4], "skybox": "Skyboxs/StageGolden", "fog": True, "fogColor": [0.8, 0.68, 0.5],
                "fogMode": 3, "fogDensity": 0.006}
    sun = light("Sun", 1, (1, 0.82, 0.6), 1.1, rot=(22, -30, 0))
    return st, settings, [sun], player_marker(3, 2.0)


def scene_file(st, settings, lights, player, anchor=None, minigun=True):
    scripts = {"type": "WorldManager"}
    if anchor:
        scripts["m_tranRotation"] = anchor
    objs = list(lights)
    objs.append(obj("Scripts", comps=[{"type": "FXManager"}, {"type": "SoundLogic"}, scripts]))
    objs.append(obj("Level", comps=[{"type": "StaticBatch"}], children=st.level))
    objs.extend(st.extra)
    if minigun:
        # The minigun mode's muzzle: its shots start here, beside the soldier's start.
        objs.append(obj("MinigunShoot", (0.35, 1.45, 1.0)))
    objs.append(player)
    objs.append(obj("BattleUI", template="UI/Canvas/prefBattleUI"))
    s = dict(settings)
    s["navigation"] = {"agentRadius": 0.4, "agentHeight": 2, "cellSize": 0.25}
    return {"settings": s, "objects": objs}


# ---- output ----------------------------------------------------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    a = ap.parse_args()
    d = os.path.normpath(a.data)
    res = os.path.join(d, "resources")

    write(os.path.join(res, "Models", "Prop", "PropShield_01.json"), shield_template())
    write(os.path.join(res, "Models", "Prop", "Materials", "ShieldField.json"),
          material("Particles/Additive", _Color=[0.3, 0.85, 1.0, 1], _TintColor=[0.3, 0.85, 1.0, 0.5],
                   _MainTex="Texture/GlowCircle"))
    write(os.path.join(res, "Models", "FX", "prefFXVideo.json"), video_template())
    write(os.path.join(res, "Models", "FX", "prefFXVideoBox.json"), video_box_template())
    write(os.path.join(res, "Models", "FX", "Materials", "Video.json"),
          material("Unlit/Texture", _Color=[1, 1, 1, 1], _MainTex="Texture/VideoNews"))
    write(os.path.join(res, "Models", "FX", "Materials", "VideoBox.json"),
          material("Particles/Alpha Blended", _Color=[1, 1, 1, 1], _TintColor=[0.2, 0.2, 0.2, 0.7]))
    write(os.path.join(res, "Models", "FX", "Materials", "DecalBlood.json"),
          material("Unlit/Transparent", _Color=[0.45, 0.03, 0.02, 0.85], _MainTex="Texture/DecalBlood"))
    write(os.path.join(res, "Models", "FX", "Materials", "DecalOil.json"),
          material("Unlit/Transparent", _Color=[0.05, 0.05, 0.05, 0.75], _MainTex="Texture/DecalOil"))
    splat_picture(os.path.join(res, "Texture", "DecalBlood.png"), 5, (255, 255, 255))
    splat_picture(os.path.join(res, "Texture", "DecalOil.png"), 9, (255, 255, 255), spikes=5)
    video_picture(os.path.join(res, "Texture", "VideoNews.png"))
    for name, sky in skies().items():
        write(os.path.join(res, "Skyboxs", name + ".json"), sky)

    for n in range(STAGES + 1):
        plan = Plan(n)
        write(os.path.join(res, "Models", "Group", "Prop", "PropGroup_%02d.json" % n), prop_group(plan))
        write(os.path.join(res, "Models", "Group", "NPC", "NPCGroup_%02d.json" % n), npc_group(plan))

    scenes = [(city_scene, None, True), (subway_scene, None, True), (office_scene, None, True),
              (rooftop_scene, "SkyRig", True), (ruin_scene, None, False), (range_scene, None, False)]
    for build, anchor, minigun in scenes:
        st, settings, lights, player = build()
        write(os.path.join(d, "scenes", st.name + ".json"), scene_file(st, settings, lights, player, anchor, minigun))


if __name__ == "__main__":
    main()
