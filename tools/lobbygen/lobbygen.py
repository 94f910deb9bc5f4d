#!/usr/bin/env python3
"""Writes the lobby scene and the data only it uses: data/scenes/Lobby.json,
the play-marker template, the lobby's animator controllers and materials, and
the lobby music loop.

    python3 tools/lobbygen/lobbygen.py [--data data]

The lobby is a round hall. The camera rig stands in its middle and turns to
one of five mounts; each mount looks down its own spoke at a board (a world
canvas 3 m ahead that fills the view there) and at the props behind it. The
spokes are 72 degrees apart, so a board is behind the camera from every
other mount and is neither drawn nor hit there. The goods bar, the settings
panels, the popup, the press-any-key front and the loading screen are screen
canvases. Every panel is one clearly named child; the shop, the mission board
and the store fill their placeholders ("Shop", "Missions/...", "Store").

Deterministic: the same run writes the same bytes.
"""
import argparse
import json
import math
import os
import struct
import wave

# ---- data helpers ------------------------------------------------------------------

WHITE = [1, 1, 1, 1]
ORANGE = [1, 0.55, 0.1, 1]
DARK = [0.08, 0.09, 0.11, 0.85]
PANEL = [0.1, 0.11, 0.14, 0.88]
GREY = [0.55, 0.58, 0.62, 1]

# Text anchors.
UPPER_LEFT, UPPER_CENTER, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 0, 1, 3, 4, 5

LOADER = "Loading"            # the loading screen object (StageEntry on it)
SCRIPTS = "Scripts"           # popup, languages, settings manager, help, sounds
LOBBY = "LobbyScripts"        # lobby shell, stage choice, settings menu
MISSIONS = "MissionScripts"   # mission board (modes)
RIG = "CameraRig"

# The campaign: 80 stages in six chapters.
CHAPTERS = [(1, 10), (11, 20), (21, 30), (31, 40), (41, 50), (51, 80)]
STAGES = 80
FIRST_ENABLED_BY_DATA = 41    # buttons 41..80 start enabled, shut by their locks


def stage_scene(n):
    """The stage scene that serves stage n: the character's stage scene rule up
    to 40, the fallen downtown "KX_05_G" for the last chapters (every group
    plays in every stage scene, so the mission modes may keep "KX_04_G")."""
    if n <= 10:
        return "KX_01_G"
    if n <= 20:
        return "KX_02_G"
    if n <= 30:
        return "KX_03_G"
    if n <= 40:
        return "KX_04_G"
    return "KX_05_G"


def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amin if amax is None else amax
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def stretch():
    return rt((0, 0), (1, 1), (0, 0), (0, 0))


def image(color=WHITE, sprite=None, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def text(value, size=22, color=WHITE, align=MIDDLE_CENTER, bold=False):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if bold:
        c["bold"] = True
    return c


def call(target, type_, method, arg=None):
    c = {"target": target, "type": type_, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(calls, **extra):
    c = {"type": "Button", "onClick": calls}
    c.update(extra)
    return c


def node(name, components=(), children=(), active=None, transform=None, tag=None, template=None):
    n = {"name": name}
    if template:
        n["template"] = template
    if tag:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if transform:
        n["transform"] = transform
    n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def label_button(name, label, rect, calls, size=24, sprite="UI/Lobby/ui_lobby_button", color=WHITE, **extra):
    return node(name, [rect, image(color, sprite, True), button(calls, **extra)],
                [node("Label", [stretch(), text(label, size, bold=True)])])


# ---- the hall: mounts, boards and props ----------------------------------------------

HUB = (0.0, 0.0, 0.0)
BOARD_DISTANCE = 3.0
FOV = 61.0                   # the menu camera's 60 + zoom 1
BOARD_UNITS = (1280, 720)
BOARD_SCALE = 2 * BOARD_DISTANCE * math.tan(math.radians(FOV / 2)) / BOARD_UNITS[1]

MOUNTS = {  # name: (height, pitch, yaw)
    "Main": (1.6, 0.0, 0.0),
    "Char": (1.5, 4.0, 72.0),
    "Weapon": (1.5, 6.0, 144.0),
    "Mission": (1.6, 0.0, 216.0),
    "Campaign": (2.2, 22.0, 288.0),
}


def r3(v):
    return [round(x, 4) for x in v]


def forward(pitch, yaw):
    p, y = math.radians(pitch), math.radians(yaw)
    return (math.sin(y) * math.cos(p), -math.sin(p), math.cos(y) * math.cos(p))


def right(yaw):
    y = math.radians(yaw)
    return (math.cos(y), 0.0, -math.sin(y))


def along(mount, dist, side=0.0, height=None):
    """A point dist metres down a mount's spoke (level), side metres to its right."""
    h, _, yaw = MOUNTS[mount]
    f, rr = forward(0, yaw), right(yaw)
    return [f[0] * dist + rr[0] * side, h if height is None else height, f[2] * dist + rr[2] * side]


def mount_transform(name):
    h, pitch, yaw = MOUNTS[name]
    return {"position": [HUB[0], h, HUB[2]], "rotation": [pitch, yaw, 0]}


def board_transform(name):
    h, pitch, yaw = MOUNTS[name]
    f = forward(pitch, yaw)
    pos = [HUB[0] + f[0] * BOARD_DISTANCE, h + f[1] * BOARD_DISTANCE, HUB[2] + f[2] * BOARD_DISTANCE]
    s = round(BOARD_SCALE, 6)
    return {"position": r3(pos), "rotation": [pitch, yaw, 0], "scale": [s, s, s]}


def board(name, mount, children):
    return node(name, [
        {"type": "Canvas", "renderMode": 2},
        rt(size=BOARD_UNITS),
    ], children, transform=board_transform(mount))


def prim(name, mesh, pos, scale, color, rot=(0, 0, 0), tag=None, children=(), extra=()):
    return node(name, [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "color": color}] + list(extra),
                children, transform={"position": r3(pos), "rotation": list(rot), "scale": list(scale)}, tag=tag)


def hall():
    parts = [prim("Floor", "Plane", (0, 0, 0), (2.6, 1, 2.6), [0.2, 0.21, 0.23, 1])]
    # A ring of wall segments at 11 m.
    for i in range(20):
        a = i * 18.0
        f = forward(0, a)
        parts.append(prim("Wall%02d" % i, "Cube", (f[0] * 11, 2.5, f[2] * 11), (3.6, 5, 0.4),
                          [0.16, 0.17, 0.2, 1] if i % 2 else [0.19, 0.2, 0.23, 1], rot=(0, a, 0)))
    parts.append(prim("Ceiling", "Cylinder", (0, 5.2, 0), (22, 0.2, 22), [0.1, 0.1, 0.12, 1]))
    return node("Hall", [], parts)


def character(index, colour):
    """A primitive soldier; renderers tagged "Player" so the character panel can switch it."""
    yaw = MOUNTS["Char"][2]
    pos = along("Char", 5.0, 1.3, 0.0)
    body = [
        prim("Legs", "Cube", (0, 0.45, 0), (0.42, 0.9, 0.26), [0.16, 0.18, 0.16, 1], tag="Player"),
        prim("Torso", "Cube", (0, 1.2, 0), (0.52, 0.62, 0.3), colour, tag="Player"),
        prim("Head", "Sphere", (0, 1.68, 0), (0.28, 0.3, 0.28), [0.82, 0.66, 0.52, 1], tag="Player"),
        prim("Helmet", "Sphere", (0, 1.76, 0), (0.31, 0.2, 0.31), [0.2, 0.22, 0.18, 1], tag="Player"),
        prim("ArmR", "Capsule", (0.34, 1.15, 0.08), (0.14, 0.34, 0.14), colour, rot=(-60, 0, 0), tag="Player"),
        prim("ArmL", "Capsule", (-0.34, 1.15, 0.08), (0.14, 0.34, 0.14), colour, rot=(-60, 0, 0), tag="Player"),
    ]
    anchors = [node("Primary", transform={"position": [0.22, 1.1, 0.32]}),
               node("Secondary", transform={"position": [0.0, 1.25, -0.2], "rotation": [0, 0, 90]})]
    name = "Char%d" % index
    return node(name, [
        {"type": "EquipNode", "m_transBone": ["Characters/%s/Primary" % name, "Characters/%s/Secondary" % name]},
        {"type": "BoxCollider", "size": [0.9, 1.9, 0.6], "center": [0, 0.95, 0]},
        {"type": "LUI_RotateObject", "rotSpeed": 2},
    ], body + anchors, transform={"position": r3(pos), "rotation": [0, yaw + 180 + 20, 0]})


def characters():
    colours = [[0.55, 0.42, 0.22, 1], [0.22, 0.32, 0.55, 1], [0.25, 0.45, 0.25, 1]]
    stand = prim("Stand", "Cylinder", along("Char", 5.0, 1.3, 0.05), (1.6, 0.1, 1.6), [0.3, 0.3, 0.33, 1])
    return node("Characters", [], [stand] + [character(i, colours[i]) for i in range(3)])


def weapon_rack():
    """A wall rack of guns, side on to the weapon page's camera."""
    yaw = MOUNTS["Weapon"][2]
    board = along("Weapon", 4.6, 1.1, 1.5)
    items = [prim("Rack", "Cube", board, (2.0, 2.2, 0.15), [0.22, 0.2, 0.18, 1], rot=(0, yaw, 0))]
    f = forward(0, yaw)
    for k, m in enumerate(["prefAR4", "prefKA47", "prefM21", "prefShot12"]):
        p = [board[0] - f[0] * 0.2, 0.75 + 0.45 * k, board[2] - f[2] * 0.2]
        items.append(node("Display%d" % k, template="Models/Gear/" + m,
                          transform={"position": r3(p), "rotation": [0, yaw + 90, 0], "scale": [1.6, 1.6, 1.6]}))
    return node("WeaponRack", [], items)


def mission_wall():
    yaw = MOUNTS["Mission"][2]
    p = along("Mission", 7.5, 0, 2.2)
    return node("MissionWall", [], [
        prim("Wall", "Cube", p, (7, 3.6, 0.2), [0.24, 0.2, 0.15, 1], rot=(0, yaw, 0)),
        prim("Lamp", "Sphere", [p[0], 4.3, p[2]], (0.3, 0.3, 0.3), [1, 0.9, 0.6, 1]),
    ])


def banner():
    p = along("Main", 9.0, 2.2, 3.0)
    return node("Banner", [{"type": "MeshFilter", "mesh": "Quad"},
                           {"type": "MeshRenderer", "materials": ["UI/Lobby/Materials/Banner"]}],
                transform={"position": r3(p), "rotation": [0, 0, 0], "scale": [6.4, 1.6, 1]})


def curtain():
    """Covers the main view at the start and dissolves away."""
    f = forward(0, 0)
    p = [f[0] * 1.0, MOUNTS["Main"][0], f[2] * 1.0]
    return node("Curtain", [{"type": "MeshFilter", "mesh": "Quad"},
                            {"type": "MeshRenderer", "materials": ["UI/Lobby/Materials/Curtain"]}],
                transform={"position": r3(p), "rotation": [0, 0, 0], "scale": [2.4, 1.4, 1]})


def diorama():
    """The campaign map on its table; DioramaNode slides the map along the view's right."""
    yaw = MOUNTS["Campaign"][2]
    centre = along("Campaign", 3.6, 0, 0.0)
    regions = [[0.45, 0.32, 0.22, 1], [0.3, 0.3, 0.32, 1], [0.28, 0.36, 0.3, 1],
               [0.36, 0.34, 0.3, 1], [0.4, 0.26, 0.2, 1], [0.25, 0.25, 0.3, 1]]
    tiles = []
    for k, colour in enumerate(regions):
        x = -2.9 + k * 1.16
        tiles.append(prim("Region%d" % (k + 1), "Cube", (x, 0.02, 0), (1.1, 0.04, 1.9), colour))
        for j in range(3):
            h = 0.12 + 0.09 * ((k * 3 + j) % 4)
            tiles.append(prim("Block%d_%d" % (k + 1, j), "Cube", (x - 0.3 + 0.3 * j, 0.04 + h / 2, -0.4 + 0.35 * (j % 2)),
                              (0.18, h, 0.18), [c * 1.25 for c in colour[:3]] + [1]))
    road = [prim("Road%02d" % i, "Cube", (-3.0 + 0.2 * i, 0.045, 0.45 * math.sin(i * 0.4)), (0.12, 0.01, 0.12),
                 [0.9, 0.8, 0.55, 1]) for i in range(31)]
    return node("Diorama", [], [
        prim("Table", "Cube", (centre[0], 0.45, centre[2]), (7.8, 0.9, 2.6), [0.18, 0.14, 0.11, 1], rot=(0, yaw, 0)),
        node("DioramaRoot", [], [
            node("Map", [{"type": "DioramaNode"}], tiles + road, transform={"position": [0, 0, 0]}),
        ], transform={"position": r3([centre[0], 0.9, centre[2]]), "rotation": [0, yaw, 0]}),
    ])


# ---- boards ---------------------------------------------------------------------------

def back_button():
    return label_button("Back", "< BACK", rt((1, 1), (1, 1), (-130, -112), (200, 56)),
                        [call(RIG, "LUI_MenuCamControl", "OnBack")], size=22)


MAIN_TILES = [  # name, mount, title/sub/description indexes of the language panel's main captions
    ("Character", "Mounts/Char", 0),
    ("Campaign", "Mounts/Campaign", 3),
    ("Missions", "Mounts/Mission", 6),
    ("Loadout", "Mounts/Weapon", 9),
    ("Shop", None, 12),
]
MAIN_TEXTS = ["Character", "COA2/COA5/COA7", "Select your character!", "Campaign Mode", "Easy/Normal/Hard",
              "Survive from the attacking Enemys!", "Mission Mode", "Shoot/Sniper/Bonus",
              "Successfully complete the missions!", "Loadout", "Primary/Secondary/ Others", "Upgrade your weapon!",
              "Shop", "Gold/Gem", "Get more money!"]


def main_tile(i, name, mount, t):
    calls = [call(RIG, "LUI_MenuCamControl", "setMount", mount)] if mount else []
    col, row = (0, i) if i < 3 else (1, i - 3)
    return node(name, [rt((0, 1), (0, 1), (210 + 390 * col, -190 - 150 * row), (370, 136)),
                       image(WHITE, "UI/Lobby/ui_lobby_button", True), button(calls)], [
        node("Title", [rt((0, 1), (1, 1), (10, -34), (-40, 44)), text(MAIN_TEXTS[t], 30, ORANGE, UPPER_LEFT, True)]),
        node("Sub", [rt((0, 1), (1, 1), (10, -72), (-40, 30)), text(MAIN_TEXTS[t + 1], 20, WHITE, UPPER_LEFT)]),
        node("Info", [rt((0, 0), (1, 0), (10, 26), (-40, 30)), text(MAIN_TEXTS[t + 2], 17, GREY, UPPER_LEFT)]),
    ])


def main_board():
    tiles = [main_tile(i, n, m, t) for i, (n, m, t) in enumerate(MAIN_TILES)]
    small = [
        label_button("Online", "ONLINE", rt((0, 1), (0, 1), (600, -490), (370, 64)),
                     [call(LOBBY, "NetworkLobbyButton", "Open")], size=26),
        label_button("Settings", "SETTINGS", rt((0, 1), (0, 1), (505, -570), (180, 56)), [], size=20),
        label_button("Exit", "EXIT", rt((0, 1), (0, 1), (695, -570), (180, 56)), [call(LOBBY, "LUI_Exit", "QuitGame")], size=20),
    ]
    more = node("MoreGames", [rt((0.5, 0.5), None, (120, 0), (520, 300)), image(PANEL, raycast=True)], [
        node("Caption", [rt((0, 1), (1, 1), (0, -50), (0, 60)), text("MORE GAMES", 30, ORANGE, bold=True)]),
        node("Text", [rt((0, 0.5), (1, 0.5), (0, 10), (-40, 120)), text("Other games from the studio will be listed here.", 20)]),
        label_button("Close", "CLOSE", rt((0.5, 0), None, (0, 50), (200, 56)), [call(LOBBY, "LobbyManagerS", "OnMoreGame", False)]),
    ], active=False)
    return board("MainBoard", "Main", [
        node("Title", [rt((0, 1), (0, 1), (210, -96), (380, 60)), text("MURKVALE", 44, ORANGE, bold=True)]),
        node("Menu", [stretch()], tiles + small),
        more,
    ])


def char_board():
    panel = node("Panel", [rt((0, 0.5), (0, 0.5), (250, -40), (440, 500)), image(PANEL)], [
        node("Name", [rt((0, 1), (1, 1), (0, -44), (0, 50)), text("COA2", 36, ORANGE, bold=True)]),
        node("LevelIcon", [rt((0, 1), (0, 1), (60, -110), (80, 56)), image([0.2, 0.22, 0.26, 1], "UI/Lobby/ui_level01")],
             [node("Value", [stretch(), text("1", 26, bold=True)])]),
        node("Gauge", [rt((0, 1), (1, 1), (50, -104), (-150, 18)),
                       image(ORANGE, "UI/Lobby/ui_exp_gauge", imageType=3, fillMethod=0, fillAmount=0)]),
        node("Exp", [rt((0, 1), (1, 1), (50, -130), (-150, 26)), text("0 / 1200", 18)]),
        node("Slot0", [rt((0, 1), (0, 1), (120, -240), (180, 110)), image(WHITE, "UI/Item/ui_item_wp_01", preserveAspect=True)]),
        node("Slot0Name", [rt((0, 1), (0, 1), (120, -310), (200, 30)), text("", 18)]),
        node("Slot1", [rt((0, 1), (0, 1), (320, -240), (180, 110)), image(WHITE, "UI/Item/ui_item_wp_02", preserveAspect=True)]),
        node("Slot1Name", [rt((0, 1), (0, 1), (320, -310), (200, 30)), text("", 18)]),
        node("Lock", [rt((0.5, 0), None, (0, 170), (80, 80)), image(WHITE, "UI/Lobby/ui_lobby_lock")], active=False),
        label_button("Loadout", "LOADOUT", rt((0.5, 0), None, (0, 170), (260, 60)),
                     [call(RIG, "LUI_MenuCamControl", "setMount", "Mounts/Weapon")]),
        label_button("Left", "<", rt((0, 0), (0, 0), (70, 70), (90, 64)), [call("CharScripts", "CharManagerS", "OnLeft")],
                     size=30),
        label_button("Right", ">", rt((1, 0), (1, 0), (-70, 70), (90, 64)), [call("CharScripts", "CharManagerS", "OnRight")],
                     size=30),
    ])
    return board("CharBoard", "Char", [
        node("Title", [rt((0, 1), (0, 1), (250, -112), (440, 60)), text("CHARACTER", 34, ORANGE, bold=True)]),
        panel, back_button(),
        node("DragHint", [rt((1, 0), (1, 0), (-240, 100), (420, 30)), text("Drag the soldier to turn him", 18, GREY)]),
    ])


def weapon_board():
    import metagen
    return board("WeaponBoard", "Weapon", [
        node("Title", [rt((0, 1), (0, 1), (250, -112), (440, 60)), text("WEAPONS", 34, ORANGE, bold=True)]),
        # The weapon shop's widgets (driven by the shop on the "Shop" object).
        metagen.shop_panel(),
        back_button(),
    ])


def mission_board():
    import metagen
    modes = [("Shot", "SHOOTING", 1, 0, "KX_Shot"), ("Snipe", "SNIPING", 2, 1, "KX_Bouns"),
             ("Bonus", "MINIGUN", 3, 0, "KX_Minigun")]
    buttons = []
    for i, (n, l, mode, stage, scene) in enumerate(modes):
        # The mode first, so that the stage choice takes the reached stage where it should.
        calls = [call(MISSIONS, "MissionManagerS", "SetGameMode", mode), call(LOBBY, "StageManager", "SelectStage", stage),
                 call(LOADER, "StageEntry", "LoadLevel", scene)]
        buttons.append(metagen.mode_button(i, n, l, calls))
    return board("MissionBoard", "Mission", [
        node("Title", [rt((0, 1), (0, 1), (250, -112), (440, 60)), text("MISSIONS", 34, ORANGE, bold=True)]),
        # The mission board's two lists (its rows are cloned into them).
        metagen.mission_lists(),
        node("Modes", [stretch()], buttons),
        back_button(),
    ])


def stage_button(n):
    """Stage n: the button (badge, fill gauge, clear mark, number) and its lock cover above it."""
    enabled_by_data = n >= FIRST_ENABLED_BY_DATA
    calls = [call(MISSIONS, "MissionManagerS", "SetGameMode", 0), call(LOBBY, "StageManager", "SelectStage", n),
             call(LOADER, "StageEntry", "LoadLevel", stage_scene(n))]
    btn = {"type": "Button", "onClick": calls}
    if not enabled_by_data:
        btn["enabled"] = False   # opened by the lobby shell up to the reached stage
    return [
        node("Button", [stretch(), image([0.32, 0.33, 0.36, 1], "UI/Lobby/ui_lobby_stage", True), btn,
                        {"type": "StageNode", "m_imgStage": "./Fill", "m_imgClear": "./Clear", "m_bActive": False}], [
            node("Fill", [stretch(), image(ORANGE, "UI/Lobby/ui_lobby_stage", imageType=3, fillMethod=4, fillOrigin=2,
                                           fillAmount=0, enabled=False)]),
            node("Number", [stretch(), text(str(n), 24, WHITE, bold=True)]),
            node("Clear", [rt((1, 0), (1, 0), (-10, 10), (30, 30)), image(WHITE, "UI/Lobby/ui_lobby_clear", enabled=False)]),
        ]),
        node("Lock", [stretch(), image([0.05, 0.05, 0.07, 0.75], "UI/Lobby/ui_lobby_stage", True)], [
            node("Icon", [rt(size=(34, 34)), image(WHITE, "UI/Lobby/ui_lobby_lock")]),
        ]),
    ]


def stage_groups():
    groups = []
    for k, (first, last) in enumerate(CHAPTERS):
        count = last - first + 1
        per_row = 5 if count <= 10 else 10
        cell = 130 if per_row == 5 else 74
        items = []
        for i in range(count):
            n = first + i
            row, col = divmod(i, per_row)
            x = (col - (per_row - 1) / 2) * cell
            items.append(node("Stage%02d" % n, [rt((0.5, 1), None, (x, -70 - row * (cell + 10)), (cell - 14, cell - 14))],
                              stage_button(n)))
        shown = k == 0
        groups.append(node("Chapter%d" % (k + 1), [rt((0, 0), (1, 1), (0, 0 if shown else -250),
                                                       (0, 0 if shown else -500))], items))
    return groups


def campaign_board():
    chapters = []
    for k, (first, last) in enumerate(CHAPTERS):
        calls = [call(LOBBY, "LUI_Campaign", "CampaignControl", k), call(LOBBY, "LUI_Campaign", "ActiveCampiagn", k)]
        chapters.append(node("Chapter%d" % (k + 1), [
            rt((0, 1), (1, 1), (0, -40 - 80 * k), (-20, 66)),
            image(WHITE, "UI/Lobby/ui_lobby_chapter", True), button(calls),
            {"type": "StageNode", "m_imgStage": "./Highlight", "m_imgClear": "./Clear", "m_bActive": False},
            {"type": "Animator", "controller": "LobbyChapterButton"},
        ], [
            node("Highlight", [stretch(), image([1, 0.55, 0.1, 0.45], "UI/Lobby/ui_lobby_chapter", enabled=False)]),
            node("Label", [rt((0, 0), (1, 1), (20, 0), (-40, 0)), text("CHAPTER %d" % (k + 1), 24, bold=True, align=MIDDLE_LEFT)]),
            node("Range", [rt((0, 0), (1, 1), (-20, 0), (-40, 0)), text("%d-%d" % (first, last), 18, GREY, align=MIDDLE_RIGHT)]),
            node("Clear", [rt((1, 0.5), None, (-110, 0), (30, 30)), image(WHITE, "UI/Lobby/ui_lobby_clear", enabled=False)]),
        ]))
    emblems = []
    for c, name in enumerate(["COA2", "COA5", "COA7"]):
        emblems.append(node("Emblem%d" % c, [rt((1, 1), (1, 1), (-560 + 110 * c, -112), (80, 80)),
                                              {"type": "ChapterNode", "m_imgChapter": "./Image", "m_imgChapterPoint": "./Point",
                                               "m_ChapterText": "./Name"}], [
            node("Image", [stretch(), image([1, 1, 1, 0.5], "UI/Lobby/ui_lobby_emblem_0%d" % (c + 1))]),
            node("Point", [rt((0.5, 0), None, (0, -6), (14, 14)), image([1, 0.55, 0.1, 0.5], "UI/Lobby/ui_lobby_stage")]),
            node("Name", [rt((0.5, 0), None, (0, -26), (100, 24)), text(name, 16, [1, 1, 1, 0.5], bold=True)]),
        ]))
    return board("CampaignBoard", "Campaign", [
        node("Title", [rt((0, 1), (0, 1), (220, -112), (380, 60)), text("CAMPAIGN", 34, ORANGE, bold=True)]),
        node("ChapterName", [rt((0, 1), (0, 1), (470, -112), (120, 60)), text("#1", 34, WHITE, bold=True)]),
        node("SelectStage", [rt((1, 1), (1, 1), (-140, -170), (220, 36)), text("SELECT STAGE", 22, GREY)]),
        node("Emblems", [stretch()], emblems),
        node("ChapterView", [rt((0, 0.5), (0, 0.5), (215, -60), (370, 430)), image(PANEL, raycast=True), {"type": "Mask"}], [
            node("List", [rt((0, 0), (1, 1), (0, 0), (0, 0))], chapters),
        ]),
        node("StageView", [rt((1, 0.5), (1, 0.5), (-410, -60), (780, 460)),
                           image([1, 1, 1, 0.82], "UI/Lobby/ui_lobby_map", True), {"type": "Mask"}], stage_groups()),
        back_button(),
    ])


# ---- screen canvases -----------------------------------------------------------------

def screen_canvas(name, order, children, active=None, extra=()):
    return node(name, [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": order},
                       stretch()] + list(extra), children, active=active)


def top_bar():
    return screen_canvas("TopBar", 10, [
        node("Bar", [rt((0, 1), (1, 1), (0, -32), (0, 64)), image(DARK)], [
            node("Level", [rt((0, 0.5), (0, 0.5), (70, 0), (110, 44)), text("Lv. 1", 26, ORANGE, bold=True)]),
            node("Gauge", [rt((0, 0.5), (0, 0.5), (240, 0), (200, 16)), image([0.2, 0.2, 0.22, 1])], [
                node("Fill", [stretch(), image(ORANGE, "UI/Lobby/ui_exp_gauge", imageType=3, fillMethod=0, fillAmount=0)]),
            ]),
            node("GoldIcon", [rt((1, 0.5), (1, 0.5), (-470, 0), (40, 40)), image(WHITE, "UI/Lobby/ui_lobby_coin")]),
            node("Gold", [rt((1, 0.5), (1, 0.5), (-370, 0), (150, 40)), text("0", 26, [1, 0.85, 0.3, 1], MIDDLE_LEFT, True)]),
            node("GemIcon", [rt((1, 0.5), (1, 0.5), (-260, 0), (40, 40)), image(WHITE, "UI/Play/ui_icon_gem")]),
            node("Gem", [rt((1, 0.5), (1, 0.5), (-160, 0), (150, 40)), text("0", 26, [0.5, 0.95, 1, 1], MIDDLE_LEFT, True)]),
            label_button("SettingsButton", "SET", rt((1, 0.5), (1, 0.5), (-46, 0), (76, 48)), [], size=20),
        ]),
    ])


NAV = [("Home", "HOME", "Mounts/Main"), ("Campaign", "CAMPAIGN", "Mounts/Campaign"), ("Missions", "MISSIONS", "Mounts/Mission"),
       ("Character", "CHARACTER", "Mounts/Char"), ("Weapons", "WEAPONS", "Mounts/Weapon")]


def nav_bar():
    items = [label_button(n, l, rt((0, 0.5), (0, 0.5), (130 + 205 * i, 0), (195, 52)),
                          [call(RIG, "LUI_MenuCamControl", "setMount", m)], size=20) for i, (n, l, m) in enumerate(NAV)]
    items.append(label_button("Online", "ONLINE", rt((1, 0.5), (1, 0.5), (-110, 0), (195, 52)),
                              [call(LOBBY, "NetworkLobbyButton", "Open")], size=20))
    return screen_canvas("NavBar", 10, [node("Bar", [rt((0, 0), (1, 0), (0, 34), (0, 68)), image(DARK)], items)])


def slider(name, y, calls, value=1):
    return node(name, [rt((0.5, 1), None, (60, y), (320, 26)), image([0.2, 0.2, 0.22, 1], raycast=True),
                       {"type": "Slider", "value": value, "fillRect": "./Fill", "onValueChanged": calls}], [
        node("Fill", [rt((0, 0), (1, 1)), image(ORANGE)]),
    ])


def settings_panel():
    S = "Overlay/Settings"
    rows = [
        node("Caption", [rt((0, 1), (1, 1), (0, -36), (0, 50)), text("SETTINGS", 32, ORANGE, bold=True)]),
        node("QualityCaption", [rt((0.5, 1), None, (-200, -100), (200, 40)), text("QUALITY", 20, GREY, MIDDLE_LEFT)]),
        label_button("QualityDown", "<", rt((0.5, 1), None, (-40, -100), (60, 44)), [call(LOBBY, "LUI_Setting", "SetQualityDown")]),
        node("Quality", [rt((0.5, 1), None, (80, -100), (160, 44)), text("MEDIUM", 22, bold=True)]),
        label_button("QualityUp", ">", rt((0.5, 1), None, (200, -100), (60, 44)), [call(LOBBY, "LUI_Setting", "SetQualityUp")]),
        node("VolumeCaption", [rt((0.5, 1), None, (-200, -160), (200, 40)), text("VOLUME", 20, GREY, MIDDLE_LEFT)]),
        slider("Volume", -160, [call(LOBBY, "LUI_Setting", "SetVolume")]),
        node("SensitiveCaption", [rt((0.5, 1), None, (-200, -210), (200, 40)), text("SENSITIVITY", 20, GREY, MIDDLE_LEFT)]),
        slider("Sensitive", -210, [call(LOBBY, "LUI_Setting", "SetSensitive")], 0.5),
        node("BrightnessCaption", [rt((0.5, 1), None, (-200, -260), (200, 40)), text("BRIGHTNESS", 20, GREY, MIDDLE_LEFT)]),
        slider("Brightness", -260, [call(LOBBY, "LUI_BrightnessAdjustment", "bAdj")], 0.35),
        node("GameData", [rt((0.5, 1), None, (0, -310), (500, 34)), text("GAME DATA", 20, GREY)]),
        label_button("Save", "SAVE", rt((0.5, 1), None, (-130, -356), (220, 50)), [call(SCRIPTS, "SettingManagerS", "OnSaveCloud")], size=20),
        label_button("Load", "LOAD", rt((0.5, 1), None, (130, -356), (220, 50)), [call(SCRIPTS, "SettingManagerS", "OnLoadCloud")], size=20),
        node("Date", [rt((0.5, 1), None, (0, -398), (500, 28)), text("Last Backup : ---", 18, GREY)]),
        label_button("Help", "HELP", rt((0.5, 1), None, (-170, -450), (160, 50)), [call(SCRIPTS, "HelpManagerS", "OnHelpPanel", True)], size=20),
        label_button("Language", "LANGUAGE", rt((0.5, 1), None, (0, -450), (160, 50)),
                     [call(SCRIPTS, "LanguageManagerS", "OnLanguagePanel", True)], size=20),
        label_button("ZenDesk", "SUPPORT", rt((0.5, 1), None, (170, -450), (160, 50)), [call(SCRIPTS, "SettingManagerS", "OnZenDesk")], size=20),
        label_button("Reload", "RELOAD DATA", rt((0.5, 0), None, (-130, 40), (220, 46)), [call(RIG, "LUI_Lobby", "Clear")], size=18),
        label_button("Close", "CLOSE", rt((0.5, 0), None, (130, 40), (220, 46)), [], size=20),
        node("Version", [rt((1, 0), (1, 0), (-70, 16), (140, 24)), text("", 16, GREY, MIDDLE_RIGHT)]),
        node("UUID", [rt((0, 0), (0, 0), (120, 16), (220, 24)), text("", 14, GREY, MIDDLE_LEFT)]),
    ]
    return node("Settings", [rt(size=(640, 600)), image([0.07, 0.08, 0.1, 0.96], raycast=True),
                             {"type": "Animator", "controller": "LobbyPanel"}], rows,
                transform={"scale": [0, 0, 1]})


def help_panel():
    pages = [node("Page%d" % i, [rt(size=(560, 315)), image(WHITE, "UI/Help/ui_help_0%d" % (i + 1))], active=i == 0)
             for i in range(4)]
    return node("HelpPanel", [rt(size=(700, 470)), image([0.05, 0.05, 0.07, 0.97], raycast=True)], pages + [
        label_button("Left", "<", rt((0, 0), (0, 0), (60, 40), (80, 50)), [call(SCRIPTS, "HelpManagerS", "OnLeft")]),
        label_button("Right", ">", rt((1, 0), (1, 0), (-60, 40), (80, 50)), [call(SCRIPTS, "HelpManagerS", "OnRight")]),
        label_button("Close", "CLOSE", rt((0.5, 0), None, (0, 40), (200, 50)), [call(SCRIPTS, "HelpManagerS", "OnHelpPanel", False)]),
    ], active=False)


LANGUAGES = ["English", "한국어", "日本語", "简体中文", "繁體中文", "Deutsch", "Italiano", "Español"]


def language_panel():
    items = [node("Caption", [rt((0, 1), (1, 1), (0, -36), (0, 50)), text("LANGUAGE", 30, ORANGE, bold=True)])]
    for i, name in enumerate(LANGUAGES):
        col, row = divmod(i, 4)
        items.append(node("Lang%d" % i, [rt((0.5, 1), None, (-130 + 260 * col, -100 - 62 * row), (240, 52)),
                                         image(WHITE, "UI/Lobby/ui_lobby_button", True),
                                         button([call(SCRIPTS, "LanguageManagerS", "UpdateLanguage", i)])], [
            node("Label", [stretch(), text(name, 22, bold=True)]),
            node("Check", [rt((1, 0.5), None, (-24, 0), (30, 30)), image(WHITE, "UI/Popup/ui_popup_check")], active=False),
        ]))
    items.append(label_button("OK", "OK", rt((0.5, 0), None, (-120, 44), (200, 52)), [call(SCRIPTS, "LanguageManagerS", "OnOK", True),
                                                                                   call(SCRIPTS, "LanguageManagerS", "OnLanguagePanel", False)]))
    items.append(label_button("Close", "CLOSE", rt((0.5, 0), None, (120, 44), (200, 52)),
                              [call(SCRIPTS, "LanguageManagerS", "OnLanguagePanel", False)]))
    return node("LanguagePanel", [rt(size=(620, 460)), image([0.05, 0.05, 0.07, 0.97], raycast=True)], items, active=False)


def overlay():
    """Panels over the boards: settings, store, help, language."""
    import metagen
    # The store's widgets go into "Store" (opened from the main page's shop tile).
    store = node("Store", [rt(size=(900, 560)), image([0.07, 0.08, 0.1, 1], raycast=True),
                           {"type": "Animator", "controller": "LobbyPanel"}], [
        node("Caption", [rt((0, 1), (1, 1), (0, -36), (0, 50)), text("SHOP", 32, ORANGE, bold=True)]),
        # The store's tabs and windows (driven by the store on the "Store" object).
        metagen.store_windows(),
        label_button("Close", "CLOSE", rt((0.5, 0), None, (0, 40), (220, 46)), [], size=20),
    ], transform={"scale": [0, 0, 1]})
    return screen_canvas("Overlay", 20, [settings_panel(), store, help_panel(), language_panel()])


def popup_canvas():
    popup = node("Popup", [stretch(), image([0, 0, 0, 0.55], raycast=True), {"type": "ModalPanel"}], [
        node("Window", [rt(size=(576, 380)), image([0.08, 0.09, 0.11, 0.97])]),
        node("Title", [rt((0.5, 0.5), None, (0, 125), (540, 60)), text("", 24, WHITE, bold=True)]),
        node("Glow", [rt((0.5, 0.5), None, (0, 20), (200, 200)), image(WHITE, "UI/Popup/ui_popup_glow")], active=False),
        node("Picture", [rt((0.5, 0.5), None, (0, 20), (120, 120)), image(WHITE, "UI/Popup/ui_popup_info", preserveAspect=True)]),
        node("Images", [stretch()], [
            node("Plain", [stretch()]),
            node("Gauge", [stretch()], [
                node("Fill", [rt((0.5, 0.5), None, (0, -30), (300, 16)), image(ORANGE, imageType=3, fillMethod=0)]),
                node("Level", [rt((0.5, 0.5), None, (0, 10), (300, 40)), text("", 24, bold=True)]),
            ], active=False),
            node("Weapon", [rt((0.5, 0.5), None, (0, 20), (200, 100)), image(WHITE, "UI/Popup/ui_popup_weapon")], active=False),
            node("NewChar", [rt((0.5, 0.5), None, (0, 20), (120, 120)), image(WHITE, "UI/Popup/ui_popup_newchar")], active=False),
        ]),
        node("Sub", [rt((0.5, 0.5), None, (0, -65), (540, 40)), text("", 20, GREY)]),
        node("OK", [rt((0.5, 0.5), None, (0, -120), (162, 49)), image(WHITE, "UI/Lobby/ui_lobby_button", True),
                    button([call(SCRIPTS, "PopupManagerS", "OnOK")])], [node("Label", [stretch(), text("OK", 20, bold=True)])]),
        node("Yes", [rt((0.5, 0.5), None, (-86, -120), (162, 49)), image(WHITE, "UI/Lobby/ui_lobby_button", True),
                     button([call(SCRIPTS, "PopupManagerS", "OnOK")])], [node("Label", [stretch(), text("YES", 20, bold=True)])]),
        node("No", [rt((0.5, 0.5), None, (86, -120), (162, 49)), image(WHITE, "UI/Lobby/ui_lobby_button", True),
                    button([call(SCRIPTS, "PopupManagerS", "OnCancel")])], [node("Label", [stretch(), text("NO", 20, bold=True)])]),
        node("MoreGame", [rt((0.5, 0.5), None, (0, -168), (200, 30)), image(WHITE, "UI/Lobby/ui_lobby_button", True),
                          button([call(SCRIPTS, "PopupManagerS", "OnMoreGame")])], [node("Label", [stretch(), text("MORE GAMES", 16)])]),
    ], active=False)
    loading = node("Loading", [rt(size=(120, 120)), image(WHITE, "UI/Frame/ui_loading"), {"type": "ImageNode", "m_bRotation": True}],
                   active=False)
    return screen_canvas("PopupCanvas", 50, [popup, loading])


def press_any_key():
    return screen_canvas("PressAnyKey", 40, [
        node("Shade", [stretch(), image([0, 0, 0, 0.45])]),
        node("Logo", [rt((0.5, 0.5), None, (0, 120), (820, 205)), image(WHITE, "UI/Title/ui_title_logo", preserveAspect=True)]),
        node("Hint", [rt((0.5, 0), (0.5, 0), (0, 120), (600, 50)), text("PRESS ANY KEY", 30, [1, 0.8, 0.5, 1], bold=True),
                      {"type": "Animator", "controller": "LobbyHint"}]),
    ], extra=[{"type": "Animator", "controller": "LobbyPressAnyKey"}])


# ---- scripts and the scene -------------------------------------------------------------

def scripts():
    return node(SCRIPTS, [
        {"type": "PopupManagerS", "m_RTPopup": "PopupCanvas/Popup",
         "m_RTYesNo": ["PopupCanvas/Popup/Yes", "PopupCanvas/Popup/No"], "m_RTOK": ["PopupCanvas/Popup/OK"],
         "m_RTMoreGame": "PopupCanvas/Popup/MoreGame", "m_RTGlow": "PopupCanvas/Popup/Glow",
         "m_PopupMainText": "PopupCanvas/Popup/Title", "m_PopupSubText": "PopupCanvas/Popup/Sub",
         "m_PopupImage": "PopupCanvas/Popup/Picture", "m_DefaultSprite": "UI/Popup/ui_popup_info",
         "m_RTPopupImage": ["PopupCanvas/Popup/Images/Plain", "PopupCanvas/Popup/Images/Gauge",
                            "PopupCanvas/Popup/Images/Weapon", "PopupCanvas/Popup/Images/NewChar"],
         "m_LevelGauge": "PopupCanvas/Popup/Images/Gauge/Fill", "m_LevelText": "PopupCanvas/Popup/Images/Gauge/Level",
         "m_RTLoading": "PopupCanvas/Loading"},
        {"type": "LanguageManagerS", "m_RTLanguagePanel": "Overlay/LanguagePanel",
         "m_imgCheckbox": ["Overlay/LanguagePanel/Lang%d/Check" % i for i in range(8)],
         "m_TextSetting": ["Overlay/Settings/QualityCaption", "Overlay/Settings/VolumeCaption",
                           "Overlay/Settings/SensitiveCaption", "Overlay/Settings/GameData", "Overlay/Settings/Save/Label",
                           "Overlay/Settings/Load/Label", "Overlay/Settings/ZenDesk/Label", "Overlay/Settings/Help/Label",
                           "Overlay/Settings/Language/Label"],
         "m_TextPopup": ["PopupCanvas/Popup/OK/Label", "PopupCanvas/Popup/No/Label", "PopupCanvas/Popup/Yes/Label",
                         "PopupCanvas/Popup/MoreGame/Label"],
         "m_TextMain": ["Menus/MainBoard/Menu/%s/%s" % (n, part) for n, _, _ in
                        sorted(MAIN_TILES, key=lambda x: x[2]) for part in ("Title", "Sub", "Info")],
         "m_TextChar": ["Menus/CharBoard/Panel/Loadout/Label"],
         "m_TextCampaign": [None, None, None, None, "Menus/CampaignBoard/SelectStage"],
         "m_TextMissionMode": ["Menus/MissionBoard/Title", "Menus/MissionBoard/Modes/ModeShot/Label",
                               "Menus/MissionBoard/Modes/ModeSnipe/Label", "Menus/MissionBoard/Modes/ModeBonus/Label"],
         "m_TextMission": ["Menus/MissionBoard/Lists/DayTab/Label", "Menus/MissionBoard/Lists/TotalTab/Label"]},
        {"type": "SettingManagerS", "m_VersionText": "Overlay/Settings/Version", "m_DateText": "Overlay/Settings/Date",
         "m_UUIDText": "Overlay/Settings/UUID"},
        {"type": "HelpManagerS", "m_RTHelpPanel": "Overlay/HelpPanel",
         "m_RTHelpFocus": ["Overlay/HelpPanel/Page%d" % i for i in range(4)]},
        {"type": "SoundLobby"},
        {"type": "BGMManager", "mAudioSrc": "Sound/prefSoundLobbyTheme"},
        {"type": "LUI_Resolution", "m_RTCanvasList": ["Overlay/Settings", "Overlay/HelpPanel", "Overlay/LanguagePanel",
                                                       "PopupCanvas/Popup/Window"]},
        # Left alone on the press-any-key front for a minute, the lobby goes back to the title.
        {"type": "LUI_PlayTime", "m_SceneLoader": LOADER, "m_RT": "Menus", "m_strLevel": "Title", "m_fMaxTime": 60},
    ])


def lobby_scripts():
    stage_paths = []
    lock_paths = []
    for k, (first, last) in enumerate(CHAPTERS):
        for n in range(first, last + 1):
            base = "Menus/CampaignBoard/StageView/Chapter%d/Stage%02d" % (k + 1, n)
            stage_paths.append(base + "/Button")
            lock_paths.append(base + "/Lock")
    return node(LOBBY, [
        {"type": "LobbyManagerS",
         "m_ButtonCampign": ["Menus/CampaignBoard/ChapterView/List/Chapter%d" % (k + 1) for k in range(len(CHAPTERS))],
         "m_ButtonStage": stage_paths, "m_RTStageLock": lock_paths,
         "m_RTMoreGame": "Menus/MainBoard/MoreGames",
         "m_LevelGauge": "Menus/TopBar/Bar/Gauge/Fill", "m_LevelText": ["Menus/TopBar/Bar/Level"],
         "m_GoldText": ["Menus/TopBar/Bar/Gold"], "m_GemText": ["Menus/TopBar/Bar/Gem"],
         "m_ChapterList": ["Menus/CampaignBoard/Emblems/Emblem%d" % c for c in range(3)]},
        {"type": "StageManager"},
        {"type": "LUI_Setting", "m_SliderVolume": "Overlay/Settings/Volume", "m_SliderSensitive": "Overlay/Settings/Sensitive",
         "m_QualityText": "Overlay/Settings/Quality"},
        {"type": "LUI_Campaign",
         "ListCampiagn": ["Menus/CampaignBoard/StageView/Chapter%d" % (k + 1) for k in range(len(CHAPTERS))],
         "mListAnimator": ["Menus/CampaignBoard/ChapterView/List/Chapter%d" % (k + 1) for k in range(len(CHAPTERS))],
         "m_transList": "Menus/CampaignBoard/ChapterView/List", "m_CampaignText": "Menus/CampaignBoard/ChapterName"},
        {"type": "LUI_BrightnessAdjustment", "Brightness": "Overlay/Settings/Brightness", "brightnessValue": 0.35},
        {"type": "LUI_Exit"},
        {"type": "NetworkLobbyButton"},
        {"type": "LUI_UIAnimManager", "newAnimator": "Overlay/Settings", "animButton": "Menus/MainBoard/Menu/Settings",
         "newPanel": "Overlay/Settings", "newAnimText": "Show"},
    ], [
        # The same panel from the goods bar, and its close button.
        node("SettingsFromBar", [{"type": "LUI_UIAnimManager", "newAnimator": "Overlay/Settings",
                                  "animButton": "Menus/TopBar/Bar/SettingsButton", "newPanel": "Overlay/Settings",
                                  "newAnimText": "Show"}]),
        node("SettingsClose", [{"type": "LUI_UIAnimManager", "oldAnimator": "Overlay/Settings",
                                "animButton": "Overlay/Settings/Close", "oldAnimText": "Hide"}]),
        node("StoreOpen", [{"type": "LUI_UIAnimManager", "newAnimator": "Overlay/Store",
                            "animButton": "Menus/MainBoard/Menu/Shop", "newPanel": "Overlay/Store", "newAnimText": "Show"}]),
        node("StoreClose", [{"type": "LUI_UIAnimManager", "oldAnimator": "Overlay/Store",
                             "animButton": "Overlay/Store/Close", "oldAnimText": "Hide"}]),
        node("SettingsBlur", [{"type": "LUI_ManageBlur", "blurObject": "Overlay/Settings",
                               "blurMaterial": "UI/Lobby/Materials/MenuBlur", "blurSize": 1}]),
        node("CurtainDissolve", [{"type": "LUI_DissolveEdge", "dissolveObject": "Curtain",
                                  "dissolveMaterial": "UI/Lobby/Materials/Curtain", "animationSpeed": 1.5,
                                  "fadingOut": True}]),
    ])


def press_any_key_scripts():
    return node("PressAnyKeyScripts", [], [
        node("Hint", [{"type": "LUI_PressAnyKey", "scriptObject": "PressAnyKeyScripts/Hint",
                       "animatorComponent": "PressAnyKey/Hint", "outAnim": "Out"}]),
        node("Front", [{"type": "LUI_PAK", "mainCanvas": "Menus", "scriptObject": "PressAnyKeyScripts/Front",
                        "animatorComponent": "PressAnyKey", "animName": "Out"}]),
    ])


def camera_rig():
    t = mount_transform("Main")
    return node(RIG, [
        {"type": "Camera", "fieldOfView": FOV, "nearClipPlane": 0.1, "farClipPlane": 60, "clearFlags": 2,
         "backgroundColor": [0.05, 0.05, 0.06, 1]},
        {"type": "AudioListener"},
        {"type": "LUI_MenuCamControl", "currentMount": "Mounts/Main", "camera": RIG,
         "m_MainMount": "Mounts/Main", "m_CharMount": "Mounts/Char", "m_MissionMount": "Mounts/Mission",
         "m_CampaignMount": "Mounts/Campaign", "m_WeaponMount": "Mounts/Weapon", "m_Light": "Sun",
         "speed": 0.1, "zoom": 1},
        {"type": "LUI_Lobby", "m_RTTitle": "Menus/MainBoard/Title", "currentMount": "Mounts/Campaign",
         "missionMount": "Mounts/Mission"},
    ], tag="MainCamera", transform=t)


def scene():
    import metagen
    objects = [
        scripts(),
        # The weapon shop: its first frame comes before the profile read. Its display
        # models stand under it, beside the weapon rack in view of the weapon mount.
        node("Shop", [metagen.shop_component("Menus/WeaponBoard/Shop")], transform=metagen.shop_transform()),
        lobby_scripts(),
        # The character panel shows the profile's newest character: after the read.
        node("CharScripts", [{"type": "CharManagerS",
                              "m_SlotImageList": ["Menus/CharBoard/Panel/Slot0", "Menus/CharBoard/Panel/Slot1"],
                              "m_SlotText": ["Menus/CharBoard/Panel/Slot0Name", "Menus/CharBoard/Panel/Slot1Name"],
                              "m_NameText": "Menus/CharBoard/Panel/Name", "m_LevelText": "Menus/CharBoard/Panel/Exp",
                              "m_LevelIconText": "Menus/CharBoard/Panel/LevelIcon/Value",
                              "m_RTLoadout": "Menus/CharBoard/Panel/Loadout", "m_RTLock": "Menus/CharBoard/Panel/Lock",
                              "m_LevelGauge": "Menus/CharBoard/Panel/Gauge",
                              "m_listChar": ["Characters/Char0", "Characters/Char1", "Characters/Char2"]}]),
        node("Store", [metagen.store_component("Overlay/Store/Windows")]),
        node("Render", [{"type": "SceneRenderSettings", "ambientLight": [0.35, 0.35, 0.38, 1]}]),
        camera_rig(),
        # The mission board reads the profile, so it comes after the lobby shell;
        # building it sets the campaign mode to STAGE, so it also comes after the
        # camera placement, which reads the mode a mission mode was left in.
        node(MISSIONS, [metagen.mission_component("Menus/MissionBoard")]),
        node("Sun", [{"type": "Light", "lightType": 1, "color": [1, 0.95, 0.88, 1], "intensity": 1.1}],
             transform={"rotation": [50, -30, 0]}),
        node("Mounts", [], [node(n, transform=mount_transform(n)) for n in MOUNTS]),
        hall(), characters(), weapon_rack(), metagen.shop_stand(), mission_wall(), banner(), curtain(), diorama(),
        # The orbit view that slides the diorama (an empty pivot: it moves only itself).
        node("DioramaView", [{"type": "ViewManager", "m_DioramaNode": "Diorama/DioramaRoot/Map"}],
             transform={"position": [0, 1.0, -3]}),
        node("Menus", [], [main_board(), char_board(), weapon_board(), mission_board(), campaign_board(), top_bar(), nav_bar()],
             active=False),
        overlay(), popup_canvas(), press_any_key(), press_any_key_scripts(),
        node(LOADER, template="UI/Canvas/prefLoadingScreen"),
    ]
    return {"objects": objects}


# ---- resources ---------------------------------------------------------------------------

def controllers():
    panel = {"parameters": [], "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Hidden", "states": [
        {"name": "Hidden", "length": 1, "tracks": [{"target": "", "property": "localScale", "keys": [{"t": 0, "v": [0, 0, 1]}]}]},
        {"name": "Show", "length": 0.15, "tracks": [{"target": "", "property": "localScale",
                                                      "keys": [{"t": 0, "v": [0.6, 0.6, 1]}, {"t": 1, "v": [1, 1, 1]}]}]},
        {"name": "Hide", "length": 0.12, "tracks": [{"target": "", "property": "localScale",
                                                      "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [0, 0, 1]}]}]},
    ], "transitions": []}]}
    chapter = {"parameters": [{"name": "Highlighted", "type": "bool", "default": False}],
               "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Normal", "states": [
                   {"name": "Normal", "length": 1, "loop": True,
                    "tracks": [{"target": "", "property": "localScale", "keys": [{"t": 0, "v": [1, 1, 1]}]}]},
                   {"name": "Highlighted", "length": 1, "loop": True,
                    "tracks": [{"target": "", "property": "localScale", "keys": [{"t": 0, "v": [1.04, 1.04, 1]}]},
                               {"target": "Label", "property": "color", "keys": [{"t": 0, "v": [1, 0.8, 0.45, 1]}]}]},
               ], "transitions": [
                   {"from": "Normal", "to": "Highlighted", "duration": 0.1, "conditions": [{"param": "Highlighted"}]},
                   {"from": "Highlighted", "to": "Normal", "duration": 0.1,
                    "conditions": [{"param": "Highlighted", "mode": "ifNot"}]},
               ]}]}
    hint = {"parameters": [], "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Blink", "states": [
        {"name": "Blink", "length": 1.6, "loop": True,
         "tracks": [{"target": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 0.5, "v": [0.25]}, {"t": 1, "v": [1]}]}]},
        {"name": "Out", "length": 0.3,
         "tracks": [{"target": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 1, "v": [0]}]}]},
    ], "transitions": []}]}
    front = {"parameters": [], "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle", "states": [
        {"name": "Idle", "length": 1, "loop": True},
        {"name": "Out", "length": 0.4,
         "tracks": [{"target": "Shade", "property": "alpha", "keys": [{"t": 0, "v": [0.45]}, {"t": 1, "v": [0]}]},
                    {"target": "Logo", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 1, "v": [0]}]}]},
    ], "transitions": []}]}
    return {"LobbyPanel": panel, "LobbyChapterButton": chapter, "LobbyHint": hint, "LobbyPressAnyKey": front}


def materials():
    return {
        "Banner": {"kind": "material", "shader": "Unlit/Transparent",
                   "properties": {"_MainTex": "UI/Title/ui_title_logo", "_Color": [1, 1, 1, 1]}},
        # LUI_DissolveEdge drives "_Progress" from 1 (whole) to 0 (gone).
        "Curtain": {"kind": "material", "shader": "Shaders/DissolveEdge",
                    "properties": {"_Color": [0.02, 0.02, 0.03, 1], "_Progress": 1}},
        # LUI_ManageBlur keeps "_Radius" at its blur size.
        "MenuBlur": {"kind": "material", "shader": "Hidden/Filter/Blur", "properties": {"_Radius": 1}},
    }


# ---- the lobby music loop ----------------------------------------------------------------

RATE = 22050


def theme():
    """Eight seconds of slow minor chords with a soft pulse, seamless when looped."""
    chords = [[110.0, 130.81, 164.81], [87.31, 110.0, 130.81], [98.0, 123.47, 146.83], [82.41, 103.83, 123.47]]
    n = RATE * 8
    out = []
    for i in range(n):
        t = i / RATE
        c = chords[int(t // 2) % 4]
        local = t % 2
        env = min(1.0, local / 0.25) * min(1.0, (2 - local) / 0.25)
        pulse = 0.6 + 0.4 * (0.5 + 0.5 * math.cos(2 * math.pi * t * 2))
        s = sum(math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t) for f in c) / (len(c) * 1.3)
        out.append(0.28 * env * pulse * s)
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


# ---- output ----------------------------------------------------------------------------------

def dump(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    ap.add_argument("--no-sound", action="store_true", help="skip the music loop")
    a = ap.parse_args()
    data = os.path.normpath(a.data)
    dump(os.path.join(data, "scenes", "Lobby.json"), scene())
    import metagen
    for path, t in metagen.templates().items():
        dump(os.path.join(data, "resources", path + ".json"), t)
    for name, c in controllers().items():
        dump(os.path.join(data, "animators", name + ".json"), c)
    for name, m in materials().items():
        dump(os.path.join(data, "resources", "UI", "Lobby", "Materials", name + ".json"), m)
    dump(os.path.join(data, "resources", "Sound", "prefSoundLobbyTheme.json"), {
        "name": "prefSoundLobbyTheme",
        "components": [{"type": "AudioSource", "clip": "Sound/Clips/LobbyTheme", "volume": 0.45, "loop": True,
                        "playOnAwake": False}]})
    if not a.no_sound:
        write_wav(os.path.join(data, "resources", "Sound", "Clips", "LobbyTheme.wav"), theme())


if __name__ == "__main__":
    main()
