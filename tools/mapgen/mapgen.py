#!/usr/bin/env python3
"""Writes the online scenes: the networking lobby, the room scene and the three
match maps, built of boxes and planes, and each map's minimap picture, drawn
from above at the minimap's scale.

    python3 tools/mapgen/mapgen.py [--data data]

Each map is centred on the origin and as wide as its minimap shows (the
minimap's divisor / 0.205 world units: about 200, 220 and 307), with its ground
just under the level set-up's spawn points, cover boxes around them and a
perimeter wall. Deterministic: the same run writes the same bytes.
"""
import argparse
import json
import math
import os
import random
import struct
import zlib

# Spawn points of the level set-up (blue, red), per map level.
SPAWNS = {
    "World_01": ([(52, 3, -16), (50, 3, -14), (52, 3, -12), (50, 3, -10), (72, 3, -8)],
                 [(-59, 3, 20), (-57, 3, 18), (-59, 3, 16), (-57, 3, 14), (-59, 3, 12)]),
    "World_02_China": ([(84, 3.5, -27), (82, 3.5, -25), (84, 3.5, -23), (82, 3.5, -21), (84, 3.5, -19)],
                       [(-84, 3.5, 24), (-82, 3.5, 22), (-84, 3.5, 20), (-82, 3.5, 18), (-84, 3.5, 16)]),
    "World_03": ([(-65, 2, -93), (68, 3, -94), (69, 3, 4), (11, 1, -73), (-66, 2, -94)],
                 [(71, 2.5, 71.5), (-40, 2, 2), (32, 1, 33), (1.5, 1, 76), (72, 2.5, 72.5)]),
}
ROOM_SPAWNS = [(100, 0.2, -100), (-100, 0.2, -100)]
CLEAR = 7.0  # nothing solid this close to a spawn point
COVER_BOX = "Models/Prop/CoverBox"  # 3 x 1.2 x 1 m
COVER_BOX_SIZE = (3.0, 1.2, 1.0)
COVER_BOX_COLOUR = (0.55, 0.42, 0.25, 1)


def r2(v):
    return round(float(v), 3)


def vec(*v):
    return [r2(x) for x in v]


def box(name, centre, size, colour, collider=True, rot_y=0.0, tag=None, layer=None, shader=None):
    node = {"name": name, "transform": {"position": vec(*centre), "scale": vec(*size)}}
    if rot_y:
        node["transform"]["rotation"] = vec(0, rot_y, 0)
    if tag:
        node["tag"] = tag
    if layer:
        node["layer"] = layer
    comps = [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "color": [r2(c) for c in colour]}]
    if shader:
        comps[1]["shader"] = shader
    if collider:
        comps.append({"type": "BoxCollider"})
    node["components"] = comps
    return node


def top_box(name, x0, x1, z0, z1, top, depth, colour, **kw):
    """A box by its horizontal extent and the height of its top face."""
    return box(name, ((x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2), (x1 - x0, depth, z1 - z0), colour, **kw)


def clear_of(spawns, x, z, half_w, half_d, margin=CLEAR):
    for sx, _, sz in spawns:
        if abs(sx - x) < half_w + margin and abs(sz - z) < half_d + margin:
            return False
    return True


def perimeter(half, top, colour):
    h, t = 4.0, 2.0
    return [
        top_box("Wall_N", -half, half, half, half + t, top + h, h + 1, colour),
        top_box("Wall_S", -half, half, -half - t, -half, top + h, h + 1, colour),
        top_box("Wall_E", half, half + t, -half, half, top + h, h + 1, colour),
        top_box("Wall_W", -half - t, -half, -half, half, top + h, h + 1, colour),
    ]


def cover_boxes(spawns, top, rng, extra):
    """Low boxes a few metres in front of each spawn cluster and along the middle."""
    out = []
    blue, red = spawns
    for team, pts in (("Blue", blue), ("Red", red)):
        cx = sum(p[0] for p in pts) / len(pts)
        cz = sum(p[2] for p in pts) / len(pts)
        # towards the middle of the map
        dx, dz = -cx, -cz
        n = max(1e-6, (dx * dx + dz * dz) ** 0.5)
        dx, dz = dx / n, dz / n
        for k, (along, side) in enumerate(((12, -6), (12, 6), (22, 0))):
            x = cx + dx * along - dz * side
            z = cz + dz * along + dx * side
            out.append((x, z))
    out.extend(extra)
    nodes = []
    for i, (x, z) in enumerate(out):
        yaw = rng.choice([0, 90, 45, -30])
        # The soldier's low cover box, centred on its origin: 0.6 m above the floor.
        nodes.append({"name": "CoverBox", "template": COVER_BOX,
                      "transform": {"position": vec(x, top + 0.6, z), "rotation": vec(0, yaw, 0)}})
    return nodes


def grid_streets(n, extent, top, colour, half):
    """The street grid of the map's minimap picture (256 pixels wide)."""
    px = extent / 256.0
    nodes = []
    for k in range(4):
        o = 30.0 + k * 60 + n * 7
        x = (o + 7) * px - extent / 2
        nodes.append(box("Street", (x, top + 0.02, 0), (14 * px, 0.04, 2 * half), colour, collider=False))
        oz = o + (n - 1) * 11 + 6
        z = extent / 2 - oz * px
        nodes.append(box("Street", (0, top + 0.03, z), (2 * half, 0.04, 12 * px), colour, collider=False))
    return nodes


def grid_blocks(n, extent, top, spawns, colour, rng, heights):
    """Buildings where the minimap picture has its dark blocks."""
    px = extent / 256.0
    nodes = []
    every = spawns[0] + spawns[1]
    for k in range(6):
        bx = 20.0 + ((k * 53 + n * 31) % 200)
        by = 20.0 + ((k * 97 + n * 17) % 200)
        w, d = 26 * px, 20 * px
        x = (bx + 13) * px - extent / 2
        z = extent / 2 - (by + 10) * px
        if not clear_of(every, x, z, w / 2, d / 2):
            continue
        h = rng.choice(heights)
        nodes.append(top_box("Building", x - w / 2, x + w / 2, z - d / 2, z + d / 2, top + h, h + 1, colour))
    return nodes


# ---- the maps ---------------------------------------------------------------------

def world_01():
    """Newyork street: asphalt blocks, streets and tall buildings (team battle)."""
    name, n, extent, top = "World_01", 3, 41 / 0.205, 2.5
    half = extent / 2
    rng = random.Random(1)
    spawns = SPAWNS[name]
    objs = [{"name": "WorldManager"}]
    objs.append(top_box("Ground", -half, half, -half, half, top, 3, (0.35, 0.38, 0.42, 1)))
    objs += grid_streets(n, extent, top, (0.62, 0.62, 0.58, 1), half)
    objs += grid_blocks(n, extent, top, spawns, (0.22, 0.22, 0.27, 1), rng, [14, 20, 26])
    objs += cover_boxes(spawns, top, rng, [(0, 0), (-8, 6), (8, -6), (20, -2), (-20, 4)])
    # street lamps along the middle street, so the street reads from afar
    for i in (-4, -3, -2, -1, 1, 2, 3, 4):
        objs.append(box("Lamp", (i * 20, top + 2.5, 0), (0.25, 5, 0.25), (0.8, 0.75, 0.5, 1)))
    objs += perimeter(half, top, (0.3, 0.28, 0.3, 1))
    return name, {"objects": objs}


def world_02_china():
    """Shanghai suburbs: sandy lanes, low courtyard walls, red-roofed houses (capture)."""
    name, n, extent, top = "World_02_China", 2, 45 / 0.205, 3.0
    half = extent / 2
    rng = random.Random(2)
    spawns = SPAWNS[name]
    objs = [{"name": "WorldManager"}]
    objs.append(top_box("Ground", -half, half, -half, half, top, 3, (0.5, 0.45, 0.35, 1)))
    objs += grid_streets(n, extent, top, (0.66, 0.6, 0.48, 1), half)
    houses = grid_blocks(n, extent, top, spawns, (0.75, 0.7, 0.62, 1), rng, [5, 7])
    for h in houses:
        objs.append(h)
        p, s = h["transform"]["position"], h["transform"]["scale"]
        roof_y = p[1] + s[1] / 2 + 0.4
        objs.append(box("Roof", (p[0], roof_y, p[2]), (s[0] + 1, 0.8, s[2] + 1), (0.62, 0.16, 0.12, 1), collider=False))
    # courtyard walls around the capture zone in the middle
    for i, (x, z, w, d) in enumerate(((0, 14, 22, 1), (0, -14, 22, 1), (14, 5, 1, 10), (-14, -5, 1, 10))):
        objs.append(box("CourtyardWall", (x, top + 1.0, z), (w, 2.0, d), (0.7, 0.66, 0.6, 1)))
    objs += cover_boxes(spawns, top, rng, [(0, 0), (-6, 4), (6, -4), (30, -10), (-30, 10)])
    objs += perimeter(half, top, (0.55, 0.5, 0.45, 1))
    return name, {"objects": objs}


def world_03():
    """Kobe port: concrete quays at several heights, containers, and a harbour
    basin of water (survival)."""
    name, extent, base = "World_03", 63 / 0.205, 0.5
    half = extent / 2
    rng = random.Random(3)
    spawns = SPAWNS[name]
    objs = [{"name": "WorldManager"}]
    concrete = (0.52, 0.53, 0.5, 1)
    # The basin: a hole in the ground with its floor well below the bank.
    bx0, bx1, bz0, bz1 = -25.0, 25.0, -45.0, -8.0
    floor, depth = -4.0, 6.0
    ground = (0.36, 0.42, 0.3, 1)
    objs.append(top_box("Ground", -half, half, bz1, half, base, depth, ground))
    objs.append(top_box("Ground", -half, half, -half, bz0, base, depth, ground))
    objs.append(top_box("Ground", -half, bx0, bz0, bz1, base, depth, ground))
    objs.append(top_box("Ground", bx1, half, bz0, bz1, base, depth, ground))
    objs.append(top_box("BasinFloor", bx0, bx1, bz0, bz1, floor, 1.0, (0.25, 0.27, 0.28, 1)))
    # Steps up the east end, so a swimmer can climb out (the first rises above -1.3).
    for i, t in enumerate((-1.2, -0.4, 0.3)):
        objs.append(top_box("BasinStep", bx1 - 3 * (3 - i), bx1 - 3 * (2 - i), bz0 + 12, bz1 - 12, t, t - floor, concrete))
    objs.append(top_box("Water", bx0, bx1, bz0, bz1, 0.0, 0.02, (0.15, 0.35, 0.55, 0.6), collider=False,
                        tag="Respawn", layer="Water", shader="Unlit/Transparent"))
    # Quays under the raised spawn points: the top 0.5 below the point.
    quays = [(-75, -55, -104, -84, 1.5), (58, 78, -104, -84, 2.5), (59, 79, -6, 14, 2.5),
             (61, 83, 61, 83, 2.0), (-50, -30, -8, 12, 1.5)]
    for x0, x1, z0, z1, t in quays:
        objs.append(top_box("Quay", x0, x1, z0, z1, t, t - base + 1, concrete))
        # a ramp down from the quay's edge towards the middle
        cx = (x0 + x1) / 2
        rz = z1 + 3 if (z0 + z1) / 2 < 0 else z0 - 3
        objs.append(top_box("QuayRamp", cx - 3, cx + 3, rz - 3, rz + 3, (t + base) / 2, t - base + 1, concrete))
    # Containers: long boxes in rows, coloured.
    colours = [(0.7, 0.25, 0.15, 1), (0.15, 0.35, 0.6, 1), (0.2, 0.5, 0.3, 1), (0.75, 0.6, 0.2, 1)]
    every = spawns[0] + spawns[1]
    for row in range(6):
        for col in range(5):
            x = -120 + col * 55 + (row % 2) * 20
            z = -130 + row * 48
            if not clear_of(every, x, z, 6.5, 1.5) or (bx0 - 8 < x < bx1 + 8 and bz0 - 6 < z < bz1 + 6):
                continue
            objs.append(box("Container", (x, base + 1.3, z), (12, 2.6, 2.5), rng.choice(colours)))
    objs += cover_boxes(spawns, base, rng, [(0, 10), (-30, -50), (30, -50), (-90, 40), (90, -40)])
    # the cover boxes near the raised spawns stand on their quays
    for node in objs:
        if node["name"] != "CoverBox":
            continue
        p = node["transform"]["position"]
        for x0, x1, z0, z1, t in quays:
            if x0 <= p[0] <= x1 and z0 <= p[2] <= z1:
                p[1] = r2(t + 0.6)
    # cranes on the quay edge, to read as a port
    for x in (-100, -40, 40, 100):
        objs.append(box("Crane", (x, base + 10, 130), (1.5, 20, 1.5), (0.85, 0.55, 0.1, 1)))
        objs.append(box("CraneArm", (x, base + 20, 122), (1.2, 1.2, 18), (0.85, 0.55, 0.1, 1), collider=False))
    objs += perimeter(half, base, (0.4, 0.4, 0.42, 1))
    return name, {"objects": objs}


# ---- the room scene and the networking lobby ----------------------------------------------

def room_scene():
    """The room every player enters after creating or joining a room."""
    floor = (0.3, 0.32, 0.36, 1)
    room = {"name": "RoomLevel", "children": [
        top_box("RoomFloor", -115, 115, -112, -88, 0.0, 1.0, floor),
        box("RoomWallBack", (0, 2.5, -113), (230, 5, 1), (0.2, 0.22, 0.26, 1)),
        box("RoomPadBlue", (100, 0.01, -100), (6, 0.02, 6), (0.15, 0.3, 0.8, 1), collider=False),
        box("RoomPadRed", (-100, 0.01, -100), (6, 0.02, 6), (0.8, 0.25, 0.1, 1), collider=False),
    ]}
    for x in range(-100, 101, 25):
        room["children"].append(box("RoomPillar", (x, 2, -111), (1, 4, 1), (0.45, 0.45, 0.5, 1)))
    objs = [
        {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "lightType": 1, "intensity": 1.0, "color": [1, 0.96, 0.9, 1]}]},
        {"name": "Lighting", "components": [{"type": "SceneRenderSettings", "ambientLight": [0.38, 0.38, 0.42, 1],
                                             "skybox": "Skyboxs/Sunny"}]},
        {"name": "Scripts", "components": [
            {"type": "NetView", "viewID": 1, "syncTransform": False, "syncAnimator": False},
            {"type": "LevelManager", "m_idxLevel": 17},
            {"type": "FXManager"},
            {"type": "SoundLogic"},
        ]},
        {"name": "WorkerInGame", "transform": {"position": vec(0, 0.2, -100)}, "components": [{"type": "WorkerInGame"}]},
        room,
        # The character panel's camera (nothing draws that panel): it renders nothing.
        {"name": "SoldierCamera", "transform": {"position": vec(100, 1.6, -94), "rotation": [5, 180, 0]},
         "components": [{"type": "Camera", "depth": -5, "clearFlags": 4, "cullingMask": 0}]},
        # The radar view: looks down on the radar points and zone circles far below the
        # world, into the corner square the minimap button covers.
        {"name": "prefRadar", "transform": {"position": vec(0, -500, 0), "rotation": [90, 0, 0]},
         "components": [{"type": "Camera", "depth": 5, "orthographic": True, "orthographicSize": 40,
                         "nearClipPlane": 1, "farClipPlane": 60, "clearFlags": 2,
                         "backgroundColor": [0.05, 0.12, 0.1, 1], "rect": [0.039, 0.685, 0.15, 0.266]}]},
    ]
    return "DemoWorkerGame-Scene", {"settings": {"ambient": [0.38, 0.38, 0.42]}, "objects": objs}


def lobby_scene():
    """The networking lobby screen's scene."""
    objs = [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0.08, 0.1, 0.14, 1]}]},
        {"name": "Scripts", "components": [
            {"type": "LevelManager", "m_idxLevel": 0},
            {"type": "WorkerMenu", "Skin": "UI/Skin/ui_skin_basic"},
        ]},
    ]
    return "NetworkLobby", {"objects": objs}


# ---- minimap pictures ---------------------------------------------------------------

MINIMAPS = {"World_01": ("ui_play_minimap_03", 41), "World_02_China": ("ui_play_minimap_02", 45),
            "World_03": ("ui_play_minimap_01", 63)}


def write_png(path, w, h, px):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows += bytes(max(0, min(255, int(round(c * 255)))) for c in px[y * w + x])

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def minimap(scene, divisor, n=256):
    """The map seen from above: world (x, z) at pixel ((x / e + 0.5) n, (0.5 - z / e) n),
    e = divisor / 0.205, as the minimap places its markers."""
    extent = divisor / 0.205
    px = [(0.1, 0.1, 0.12, 1.0)] * (n * n)
    solids = []
    for o in scene["objects"]:
        t = o.get("transform", {})
        comps = {c["type"]: c for c in o.get("components", [])}
        if o.get("template") == COVER_BOX:
            scale, colour = COVER_BOX_SIZE, COVER_BOX_COLOUR
        elif "MeshRenderer" in comps and "scale" in t:
            scale, colour = t["scale"], comps["MeshRenderer"]["color"]
        else:
            continue
        (x, y, z), (sx, sy, sz) = t["position"], scale
        yaw = t.get("rotation", [0, 0, 0])[1]
        solids.append((y + sy / 2, x, z, sx, sz, yaw, colour))
    solids.sort(key=lambda s: s[0])
    lo = min(s[0] for s in solids)
    hi = max(s[0] for s in solids)
    for top, x, z, sx, sz, yaw, col in solids:
        c, si = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        r = math.hypot(sx, sz) / 2
        u0, u1 = int((x - r) / extent * n + n / 2) - 1, int((x + r) / extent * n + n / 2) + 2
        v0, v1 = int(n / 2 - (z + r) / extent * n) - 1, int(n / 2 - (z - r) / extent * n) + 2
        # Higher tops read lighter, so buildings stand out of the ground.
        lift = 0.75 + 0.35 * (top - lo) / max(1e-6, hi - lo)
        alpha = col[3] if len(col) > 3 else 1.0
        for v in range(max(0, v0), min(n, v1)):
            for u in range(max(0, u0), min(n, u1)):
                wx = ((u + 0.5) / n - 0.5) * extent - x
                wz = (0.5 - (v + 0.5) / n) * extent - z
                lx, lz = wx * c - wz * si, wx * si + wz * c
                if abs(lx) > sx / 2 or abs(lz) > sz / 2:
                    continue
                edge = abs(lx) > sx / 2 - extent / n or abs(lz) > sz / 2 - extent / n
                k = lift * (0.7 if edge and 4 < sx * sz < 2000 else 1.0)
                old = px[v * n + u]
                new = tuple(min(1.0, col[i] * k) for i in range(3))
                px[v * n + u] = tuple(old[i] * (1 - alpha) + new[i] * alpha for i in range(3)) + (1.0,)
    return n, n, px


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    args = ap.parse_args()
    out = os.path.join(args.data, "scenes")
    for make in (lobby_scene, room_scene, world_01, world_02_china, world_03):
        name, scene = make()
        path = os.path.join(out, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", os.path.relpath(path))
        if name in MINIMAPS:
            picture, divisor = MINIMAPS[name]
            png = os.path.join(args.data, "resources", "UI", "Play", picture + ".png")
            write_png(png, *minimap(scene, divisor))
            print("wrote", os.path.relpath(png))


if __name__ == "__main__":
    main()
