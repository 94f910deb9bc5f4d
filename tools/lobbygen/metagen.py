"""The meta game's widgets for the lobby scene: the weapon shop's panel
(Menus/WeaponBoard/Shop), the store's tabs and windows (Overlay/Store/Windows),
the mission board's lists and mode buttons, with the components that drive
them (WeaponSelector, StoreManagerS, MissionManagerS), and the mission row
template UI/Models/prefMissionNode (receive and collected hidden, gold mark
shown). lobbygen.py places them in the scene and writes the template. The
widgets live in the scene itself, not in templates, because their buttons
call the components on the scene's "Shop", "Store" and "MissionScripts"
objects, which a template's paths cannot reach.
"""
import math

import lobbygen as lg
from lobbygen import (GREY, ORANGE, PANEL, WHITE, MIDDLE_CENTER, MIDDLE_LEFT, MIDDLE_RIGHT, UPPER_LEFT, button, call,
                      image, label_button, node, rt, stretch, text)

SHOP = "Shop"            # the weapon shop's object (its models stand under it)
STORE = "Store"          # the store's object
MISSIONS = lg.MISSIONS   # the mission board's object

COIN = "UI/Lobby/ui_lobby_coin"
GEM = "UI/Play/ui_icon_gem"
BUTTON = "UI/Lobby/ui_lobby_button"
DIM = [0.16, 0.17, 0.2, 1]
GOLD_TEXT = [1, 0.85, 0.3, 1]
GEM_TEXT = [0.5, 0.95, 1, 1]
GREEN = [0.35, 0.85, 0.4, 1]

WEAPON_NAMES = ["B4A1", "LA47", "GE36", "LA74U", "KA5C", "AR85", "GE3", "AP5", "SMG45", "AP5SD", "KAVAL",
                "ITHAKI37", "REM870", "MOSS500", "SHOT12", "M21", "SWD", "S96", "MINIGUN"]
STATS = ["DAMAGE", "ACCURACY", "FIRE RATE", "CRITICAL", "RECOIL"]


def filled(color, amount=0, sprite=None, method=0):
    return image(color, sprite, imageType=3, fillMethod=method, fillAmount=amount)


# ---- the weapon shop ----------------------------------------------------------------------

def stat_row(k):
    """One statistic: gauge, number, bonus and, for the four upgradable ones, the
    upgrade share and the highlight that selects it for the next upgrade."""
    upgradable = k < 4
    parts = []
    if upgradable:
        # The highlight doubles as the row's button: white, or orange when selected.
        parts.append(node("Focus", [stretch(), image(WHITE, BUTTON, True)]))
    # Row of 412: label, gauge, number, then from the right edge the bonus box
    # (its left edge 110 in, 102 for a three-digit damage) and the upgrade share.
    bar = lambda name, comp: node(name, [rt((0, 0.5), (0, 0.5), (196, 0), (108, 12)), comp])
    parts += [
        node("Label", [rt((0, 0.5), (0, 0.5), (92, 0), (124, 30)), text(STATS[k], 16, GREY, MIDDLE_LEFT, True)]),
        bar("Back", image([0.05, 0.05, 0.06, 1])),
    ]
    if upgradable:
        # Drawn under the gauge: the blinking next step, then the upgrade bonus.
        parts.append(bar("Next", filled([1, 0.3, 0, 0])))
        parts.append(bar("Plus", filled([1, 0.9, 0.45, 1])))
    parts += [
        bar("Gauge", filled([0.95, 0.95, 0.95, 1])),
        node("Value", [rt((0, 0.5), (0, 0.5), (274, 0), (52, 30)), text("0", 18, WHITE, MIDDLE_RIGHT, True)]),
    ]
    if upgradable:
        bonus = node("Bonus", [rt((1, 0.5), (1, 0.5), (-110, 0), (60, 30), (0, 0.5)),
                               text("", 15, [1, 0.9, 0.45, 1], MIDDLE_LEFT)])
        parts.append(bonus)
        parts.append(node("Share", [rt((1, 0.5), (1, 0.5), (-26, 0), (46, 30)), text("0%", 15, ORANGE, MIDDLE_RIGHT)]))
    comps = [rt((0.5, 1), (0.5, 1), (0, -96 - 50 * k), (412, 44))]
    if upgradable:
        comps.append(button([call(SHOP, "WeaponSelector", "SelectUpgrade", k)]))
    return node("Stat%d" % k, comps, parts)


def price(name, icon, colour, active=True):
    return node(name, [rt((0.5, 0), (0.5, 0), (0, 16), (160, 26))], [
        node("Icon", [rt((0, 0.5), (0, 0.5), (16, 0), (24, 24)), image(WHITE, icon)]),
        node("Value", [rt((0, 0.5), (1, 0.5), (18, 0), (-36, 26)), text("0", 18, colour, MIDDLE_CENTER, True)]),
    ], active=active)


def action_button(name, label, pos, calls, extra=(), active=True):
    return node(name, [rt((1, 0), (1, 0), pos, (220, 76)), image(WHITE, BUTTON, True), button(calls)], [
        node("Label", [rt((0, 1), (1, 1), (0, -22), (0, 32)), text(label, 22, WHITE, MIDDLE_CENTER, True)]),
    ] + list(extra), active=active)


def slot_card(i, caption):
    x = 560 + 230 * i
    return node("Slot%d" % i, [rt((0, 1), (0, 1), (x, -170), (210, 104)), image(PANEL, raycast=True),
                               button([call(SHOP, "WeaponSelector", "UpdateSlotByIndex", i)])], [
        node("Focus", [rt((0, 0), (1, 1), (0, 0), (8, 8)), image(ORANGE, "UI/Lobby/ui_lobby_focus")], active=i == 0),
        node("Inner", [stretch(), image([0.1, 0.11, 0.14, 1])]),
        node("Caption", [rt((0, 1), (1, 1), (0, -12), (0, 22)), text(caption, 14, GREY, MIDDLE_CENTER, True)]),
        node("Picture", [rt((0.5, 0.5), None, (0, 2), (130, 65)), image(WHITE, "UI/Item/ui_item_wp_%02d" % (i + 1),
                                                                       preserveAspect=True)]),
        node("Name", [rt((0, 0), (1, 0), (0, 13), (0, 22)), text(WEAPON_NAMES[i], 16, WHITE, MIDDLE_CENTER, True)]),
    ])


def picker():
    cards = []
    for i, name in enumerate(WEAPON_NAMES):
        col, row = i % 7, i // 7
        cards.append(node("Weapon%02d" % i, [rt((0, 1), (0, 1), (52 + 106 * col, -28 - 58 * row), (100, 52)),
                                             image(WHITE, "UI/Item/ui_item_wp_%02d" % (i + 1), True),
                                             button([call(SHOP, "WeaponSelector", "SelectWeapon", i)])], [
            node("Name", [rt((0, 0), (1, 0), (0, 8), (0, 16)), text(name, 12, WHITE, MIDDLE_CENTER, True)]),
        ]))
    return node("Picker", [rt((1, 0), (1, 0), (-392, 166), (752, 184)), image(PANEL)], cards)


def shop_panel():
    """The shop's widgets over the whole weapon board; the model stands between
    the slots and the buttons."""
    stats = node("Stats", [rt((0, 0.5), (0, 0.5), (250, -40), (440, 480)), image(PANEL)], [
        node("Level", [rt((0, 1), (0, 1), (90, -34), (150, 34)), text("LEVEL 1", 22, ORANGE, MIDDLE_LEFT, True)]),
        node("LevelBack", [rt((0, 1), (0, 1), (240, -34), (130, 12)), image([0.05, 0.05, 0.06, 1])]),
        node("LevelBar", [rt((0, 1), (0, 1), (240, -34), (130, 12)), filled(ORANGE)]),
        node("Equipped", [rt((1, 1), (1, 1), (-66, -34), (104, 26)), image(GREEN)], [
            node("Label", [stretch(), text("EQUIPPED", 14, [0.05, 0.1, 0.05, 1], MIDDLE_CENTER, True)]),
        ], active=False),
    ] + [stat_row(k) for k in range(5)] + [
        node("Ammo", [rt((0.5, 1), (0.5, 1), (0, -346), (412, 36))], [
            node("Label", [rt((0, 0.5), (0, 0.5), (92, 0), (124, 30)), text("MAGAZINE", 16, GREY, MIDDLE_LEFT, True)]),
            node("Value", [rt((0, 0.5), (0, 0.5), (230, 0), (110, 30)), text("0/0", 18, WHITE, MIDDLE_LEFT, True)]),
        ]),
        node("Info", [rt((0.5, 0), (0.5, 0), (0, 44), (400, 44)), image([0.25, 0.1, 0.05, 0.9])], [
            node("Text", [stretch(), text("", 20, [1, 0.75, 0.4, 1], MIDDLE_CENTER, True)]),
        ], active=False),
    ])
    buy = action_button("Buy", "BUY", (-150, 306), [call(SHOP, "WeaponSelector", "OnBuy")], [
        price("Gold", COIN, GOLD_TEXT), price("Gem", GEM, GEM_TEXT, active=False)])
    equip = action_button("Equip", "EQUIP", (-390, 306), [call(SHOP, "WeaponSelector", "OnEquip")], active=False)
    upgrade = action_button("Upgrade", "UPGRADE", (-150, 306), [call(SHOP, "WeaponSelector", "OnUpgrade")],
                            [price("Gold", COIN, GOLD_TEXT)], active=False)
    return {"name": "Shop", "components": [stretch()], "children": [
        stats, slot_card(0, "PRIMARY"), slot_card(1, "SECONDARY"),
        node("Actions", [stretch()], [buy, equip, upgrade]),
        picker(),
    ]}


def shop_component(base):
    """WeaponSelector with its widgets inside the shop panel put at base."""
    s = base + "/Stats/"
    stat = lambda k, part: s + "Stat%d/%s" % (k, part)
    a = base + "/Actions/"
    return {"type": "WeaponSelector",
            "m_WeaponGauge": [stat(k, "Gauge") for k in range(5)],
            "m_WeaponNextGauge": [stat(k, "Next") for k in range(4)],
            "m_WeaponPlusGauge": [stat(k, "Plus") for k in range(4)],
            "m_WeaponValue": [stat(k, "Value") for k in range(5)] + [s + "Ammo/Value", s + "Level"],
            "m_WeaponValueLevel": [stat(k, "Bonus") for k in range(4)],
            "m_WeaponLevel": [stat(k, "Share") for k in range(4)],
            "m_RTWeaponLevel": [stat(k, "Share") for k in range(4)],
            "m_RTSlotFocus": [base + "/Slot0/Focus", base + "/Slot1/Focus"],
            "m_SlotImageList": [base + "/Slot0/Picture", base + "/Slot1/Picture"],
            "m_SlotText": [base + "/Slot0/Name", base + "/Slot1/Name"],
            "m_UpgradeFocus": [stat(k, "Focus") for k in range(4)],
            "m_RTBuy": [a + "Buy"],
            "m_RTEquip": [a + "Equip", a + "Upgrade"],
            "m_RTInfo": s + "Info", "m_InfoText": s + "Info/Text",
            "m_RTGoldInfo": a + "Upgrade/Gold",
            "m_RTWeaponPlus": stat(0, "Bonus"),
            "m_CostText": [a + "Buy/Gold/Value", a + "Buy/Gem/Value", a + "Upgrade/Gold/Value"],
            "m_RTBuyCost": [a + "Buy/Gold", a + "Buy/Gem"],
            "m_RTEquipCorner": s + "Equipped",
            "m_LevelBar": s + "LevelBar"}


# ---- the mission board ----------------------------------------------------------------------

def mission_row():
    """One mission; the board clones it for each of the 34 missions."""
    return {"name": "prefMissionNode", "components": [
        rt((0, 1), (1, 1), (0, 0), (0, 62), (0.5, 1)), image([0.14, 0.15, 0.18, 0.95]),
        {"type": "MissionNode", "m_RTReward": ["Reward/Gold", "Reward/Gem"], "m_RTReceive": ["Receive"],
         "m_RTComplete": ["Complete"], "m_RTCost": "Reward/Cost", "m_TextName": "Name", "m_TextState": "State",
         "m_TextCost": "Reward/Cost/Value", "m_Gauge": "Gauge/Fill"},
    ], "children": [
        node("Name", [rt((0, 1), (0, 1), (16, -18), (330, 28), (0, 0.5)), text("", 19, WHITE, MIDDLE_LEFT, True)]),
        node("Gauge", [rt((0, 0), (0, 0), (16, 16), (250, 10), (0, 0.5)), image([0.05, 0.05, 0.06, 1])], [
            node("Fill", [stretch(), filled(ORANGE)]),
        ]),
        node("State", [rt((0, 0), (0, 0), (276, 16), (90, 24), (0, 0.5)), text("0/0", 16, GREY, MIDDLE_LEFT)]),
        node("Reward", [rt((1, 0.5), (1, 0.5), (-190, 0), (110, 40))], [
            node("Gold", [rt((0, 0.5), (0, 0.5), (16, 0), (28, 28)), image(WHITE, COIN)]),
            node("Gem", [rt((0, 0.5), (0, 0.5), (16, 0), (28, 28)), image(WHITE, GEM)], active=False),
            node("Cost", [rt((0, 0.5), (1, 0.5), (18, 0), (-36, 30))], [
                node("Value", [stretch(), text("0", 18, GOLD_TEXT, MIDDLE_LEFT, True)]),
            ]),
        ]),
        node("Receive", [rt((1, 0.5), (1, 0.5), (-64, 0), (104, 44)), image(WHITE, BUTTON, True),
                         button([call("", "MissionNode", "OnAccept")])], [
            node("Label", [stretch(), text("GET", 20, ORANGE, MIDDLE_CENTER, True)]),
        ], active=False),
        node("Complete", [rt((1, 0.5), (1, 0.5), (-64, 0), (104, 44))], [
            node("Check", [rt((0, 0.5), (0, 0.5), (18, 0), (28, 28)), image(WHITE, "UI/Popup/ui_popup_check")]),
            node("Label", [rt((0, 0.5), (1, 0.5), (18, 0), (-36, 30)), text("DONE", 16, GREEN, MIDDLE_CENTER, True)]),
        ], active=False),
    ]}


def mission_lists():
    """The two lists under the tabs: four daily rows, and the thirty total rows
    in a scroll view."""
    tab = lambda name, label, pos, anchor, date, colour: node(name, [
        rt(anchor[0], anchor[1], (0, -30), (-10, 44)), image(colour, raycast=True),
        button([call(MISSIONS, "MissionManagerS", "UpdateMission", date)])],
        [node("Label", [stretch(), text(label, 22, WHITE, MIDDLE_CENTER, True)])])
    rows = {"type": "VerticalLayoutGroup", "spacing": 6, "padding": [0, 0, 4, 4]}
    inner = rt((0, 0), (1, 1), (0, -30), (-20, -80))
    # Each list carries the underline of its own tab, so the open list's tab is marked.
    mark = lambda anchor: node("TabMark", [rt(anchor[0], anchor[1], (0, -52), (-10, 4)), image(ORANGE)])
    return node("Lists", [rt((0, 0.5), (0, 0.5), (330, -50), (600, 460)), image(PANEL)], [
        tab("DayTab", "DAILY", None, ((0, 1), (0.5, 1)), 0, [0.2, 0.22, 0.26, 1]),
        tab("TotalTab", "ACHIEVEMENT", None, ((0.5, 1), (1, 1)), 1, [0.2, 0.22, 0.26, 1]),
        node("Day", [stretch()], [mark(((0, 1), (0.5, 1))), node("Rows", [inner, dict(rows)])]),
        node("Total", [stretch()], [
            mark(((0.5, 1), (1, 1))),
            node("Scroll", [inner, image([0, 0, 0, 0.01], raycast=True),
                            {"type": "ScrollRect", "content": "./Viewport/Content", "viewport": "./Viewport",
                             "scrollSensitivity": 40}], [
                node("Viewport", [stretch(), image([0, 0, 0, 0.01]), {"type": "Mask", "showMaskGraphic": False}], [
                    node("Content", [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)), dict(rows, fitHeight=True)]),
                ]),
            ]),
        ], active=False),
    ])


def mode_button(i, name, label, calls):
    """A mode button with its level and progress texts, lock mark, and the
    marks its ModeNode switches on: the cover of a playable mode, the circle
    gauge of a mode whose level is reached."""
    return node("Mode" + name, [rt((1, 1), (1, 1), (-260, -190 - 130 * i), (380, 110)),
                                image(WHITE, BUTTON, True), button(calls),
                                {"type": "ModeNode", "m_RTCover": "./Cover", "m_RTCircle": "./Circle",
                                 "m_imgGauge": "./Circle/Gauge", "m_RatioText": "./Circle/Ratio"}], [
        node("Cover", [rt((0, 0), (1, 1), (0, 0), (0, 0)), image([1, 0.55, 0.1, 0.22])], active=False),
        node("Label", [rt((0, 1), (1, 1), (-30, -34), (-60, 44)), text(label, 28, WHITE, MIDDLE_CENTER, True)]),
        node("Level", [rt((0, 0), (0, 0), (95, 26), (150, 28)), text("", 17, GREY, MIDDLE_CENTER, True)]),
        node("Ratio", [rt((0, 0), (0, 0), (230, 26), (170, 28)), text("", 17, ORANGE, MIDDLE_CENTER)]),
        node("Lock", [rt((0, 0.5), (0, 0.5), (48, 14), (44, 44)), image(WHITE, "UI/Lobby/ui_lobby_lock")]),
        node("Circle", [rt((1, 0.5), (1, 0.5), (-44, 0), (64, 64)), image([0.05, 0.05, 0.06, 1], "UI/Play/ui_button_circle")], [
            node("Gauge", [stretch(), filled(ORANGE, 0, "UI/Play/ui_button_circle", 4)]),
            node("Ratio", [stretch(), text("0%", 15, WHITE, MIDDLE_CENTER, True)]),
        ], active=False),
    ])


def mission_component(board):
    """MissionManagerS with the lists and mode buttons of the mission board at board."""
    lists = board + "/Lists/"
    modes = [board + "/Modes/Mode" + n for n in ("Shot", "Snipe", "Bonus")]
    return {"type": "MissionManagerS",
            "m_transMission": [lists + "Day", lists + "Total"],
            "m_transMissionLink": [lists + "Day/Rows", lists + "Total/Scroll/Viewport/Content"],
            "m_RTModeLock": [m + "/Lock" for m in modes],
            "m_ButtonMode": modes,
            "m_ModeLevel": [m + "/Level" for m in modes],
            "m_ModeText": [m + "/Ratio" for m in modes]}


# ---- the store --------------------------------------------------------------------------------

def package(i, kind, calls):
    """A pack card: picture, amount and the price on its buy button."""
    col, row = i % 4, i // 4
    if kind == "gold":
        picture, amount_icon, amount_colour, price_icon = "UI/Store/ui_store_gold_%02d" % i, COIN, GOLD_TEXT, GEM
    else:
        picture, amount_icon, amount_colour, price_icon = "UI/Store/ui_store_gem_%02d" % i, GEM, GEM_TEXT, None
    price_parts = [node("Value", [stretch(), text("", 18, WHITE, MIDDLE_CENTER, True)])]
    if price_icon:
        price_parts = [node("Icon", [rt((0, 0.5), (0, 0.5), (22, 0), (24, 24)), image(WHITE, price_icon)]),
                       node("Value", [rt((0, 0), (1, 1), (14, 0), (-28, 0)), text("", 18, WHITE, MIDDLE_CENTER, True)])]
    return node("Pack%d" % i, [rt((0, 1), (0, 1), (138 + 208 * col, -126 - 166 * row), (196, 156)), image(DIM)], [
        node("Picture", [rt((0.5, 1), (0.5, 1), (0, -44), (76, 76)), image(WHITE, picture, preserveAspect=True)]),
        node("AmountIcon", [rt((0.5, 0), (0.5, 0), (-54, 62), (22, 22)), image(WHITE, amount_icon)]),
        node("Amount", [rt((0.5, 0), (0.5, 0), (10, 62), (110, 26)), text("", 20, amount_colour, MIDDLE_CENTER, True)]),
        node("Buy", [rt((0.5, 0), (0.5, 0), (0, 26), (170, 38)), image(WHITE, BUTTON, True), button(calls)], price_parts),
    ])


def store_windows():
    """Tabs, the gold window (eight packs for gems), the gem window (the free
    advert pack and seven packs for money), the cancellation notice."""
    tabs = [node(n, [rt((0.5, 1), (0.5, 1), (x, -24), (200, 42)), image(WHITE, BUTTON, True),
                     button([call(STORE, "StoreManagerS", "UpdateStore", i)])],
                 [node("Label", [stretch(), text(label, 20, WHITE, MIDDLE_CENTER, True)])])
            for i, (n, label, x) in enumerate([("GoldTab", "GOLD", -110), ("GemTab", "GEMS", 110)])]
    gold = [package(i, "gold", [call(STORE, "StoreManagerS", "OnBuyGold", i)]) for i in range(8)]
    # The store writes the prices of gold packs 1 to 7; pack 0 keeps this one.
    gold[0]["children"][-1]["children"][-1]["components"][-1]["text"] = "10"
    gem = [package(0, "gem", [call(STORE, "StoreManagerS", "OnWatchADS")])]
    gem += [package(i, "gem", [call(STORE, "StoreManagerS", "OnBuyGem", i - 1)]) for i in range(1, 8)]
    # The free pack's price text is the table's "FREE"; a play mark says it is an advert.
    gem[0]["children"].append(node("Advert", [rt((1, 1), (1, 1), (-22, -22), (30, 30)), image(WHITE, "UI/Lobby/ui_lobby_play")]))
    # Each window carries the underline of its own tab.
    mark = lambda x: node("TabMark", [rt((0.5, 1), (0.5, 1), (x, -47), (180, 4)), image(ORANGE)])
    return {"name": "Windows", "components": [rt((0, 0), (1, 1), (0, -35), (0, -70))], "children": tabs + [
        node("Gold", [stretch()], [mark(-110)] + gold, active=False),
        node("Gem", [stretch()], [mark(110)] + gem),
        node("BuyCancel", [rt((0.5, 0), (0.5, 0), (0, 76), (840, 24))], [
            node("Text", [stretch(), text("결제 취소는 각 스토어의 환불 정책에 따라 처리됩니다.", 16, [0.85, 0.86, 0.9, 1], MIDDLE_CENTER)]),
        ], active=False),
        node("Result", [rt((1, 0), (1, 0), (-170, 40), (280, 22)), text("", 14, GREY, MIDDLE_RIGHT)]),
    ]}


def store_component(base):
    """StoreManagerS with the windows put at base."""
    return {"type": "StoreManagerS",
            "m_RTReward": [base + "/Gold", base + "/Gem"],
            "m_RTBuyCancel": base + "/BuyCancel",
            "m_StoreGoldCost": [base + "/Gold/Pack%d/Amount" % i for i in range(8)],
            "m_StoreGoldPrice": [base + "/Gold/Pack%d/Buy/Value" % i for i in range(8)],
            "m_StoreGemCost": [base + "/Gem/Pack%d/Amount" % i for i in range(8)],
            "m_StoreGemPrice": [base + "/Gem/Pack%d/Buy/Value" % i for i in range(8)],
            "m_ResultText": base + "/Result"}


def play_node():
    """The play badge, shared by the stage buttons (which put it on their picture)
    and the playable mode buttons (which give it their rectangle less 20 at the
    bottom and 5 above, scaled to 0.35 about its upper right corner): a frame
    over the whole parent with the blinking icon in its upper right part."""
    return {"name": "prefPlayNode", "components": [rt((0, 0), (1, 1), (0, 0), (0, 0), (1, 1)),
                                                  {"type": "PlayNode", "m_imgStage": "Icon"}], "children": [
        node("Icon", [rt((0.62, 0.1), (1, 1), (0, 0), (0, 0)), image(WHITE, "UI/Lobby/ui_lobby_play", preserveAspect=True)]),
    ]}


# ---- the shop's stand ---------------------------------------------------------------------

def _qmul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
            w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)


def _axis(deg, axis):
    h = math.radians(deg) / 2
    return (math.cos(h),) + tuple(math.sin(h) * a for a in axis)


def _euler(x, y, z):
    """The engine's order: Z, then X, then Y."""
    return _qmul(_qmul(_axis(y, (0, 1, 0)), _axis(x, (1, 0, 0))), _axis(z, (0, 0, 1)))


def _rotate(q, v):
    w, x, y, z = q
    p = _qmul(_qmul(q, (0,) + tuple(v)), (w, -x, -y, -z))
    return p[1:]


def _to_euler(q):
    """Back to angles as the engine reads them (M = Ry Rx Rz: m12 = -sin x)."""
    w, x, y, z = q
    sx = -(2 * (y * z - w * x))
    cx = math.hypot(2 * (x * y + w * z), 1 - 2 * (x * x + z * z))
    ex = math.atan2(sx, cx)
    ey = math.atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y))
    ez = math.atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z))
    return [round(math.degrees(a) % 360, 3) % 360 for a in (ex, ey, ez)]


SHOP_SCALE = 1.8


def shop_transform():
    """The shop object: its models (posed under it by the shop's own table,
    which turns them by (270, 0, 270)) lie side-on to the weapon page's camera,
    between the slot cards and the buttons, a little behind the board."""
    yaw = lg.MOUNTS["Weapon"][2]
    side_on = _axis(yaw + 90, (0, 1, 0))
    pose = _euler(270, 0, 270)
    inverse = (pose[0], -pose[1], -pose[2], -pose[3])
    q = _qmul(side_on, inverse)
    target = lg.along("Weapon", 3.5, 1.25, 1.47)
    offset = _rotate(q, tuple(SHOP_SCALE * c for c in (0.12, 0, 0.72)))
    pos = [target[i] - offset[i] for i in range(3)]
    return {"position": lg.r3(pos), "rotation": _to_euler(q), "scale": [SHOP_SCALE] * 3}


def shop_stand():
    """What the shop's models stand against: a pale plate and a lamp, so that the
    dark guns read against the hall."""
    yaw = lg.MOUNTS["Weapon"][2]
    plate = lg.along("Weapon", 4.2, 1.45, 1.5)
    lamp = lg.along("Weapon", 2.4, 1.1, 2.1)
    return node("ShopStand", [], [
        lg.prim("Plate", "Cube", plate, (2.6, 1.15, 0.05), [0.46, 0.48, 0.52, 1], rot=(0, yaw, 0)),
        node("Lamp", [{"type": "Light", "lightType": 2, "color": [1, 0.96, 0.9, 1], "intensity": 1.3, "range": 3.5}],
             transform={"position": lg.r3(lamp)}),
    ])


def templates():
    """Resource path -> template."""
    return {"UI/Models/prefMissionNode": mission_row(), "UI/Models/prefPlayNode": play_node()}
