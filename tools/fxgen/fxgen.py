#!/usr/bin/env python3
"""Writes the effect and sound data: short synthesized clips (22 kHz mono WAV),
their audio templates, the effect templates built from particles, lines and
primitives, the glow texture, colour-grading look-ups and broken-glass overlays.

    python3 tools/fxgen/fxgen.py [--data data]

Deterministic: the same run writes the same bytes.
"""
import argparse
import json
import math
import os
import random
import struct
import wave
import zlib

RATE = 22050


# ---- sound synthesis ---------------------------------------------------------------

class Synth:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def noise(self):
        return self.rng.uniform(-1.0, 1.0)


def env_exp(t, decay, attack=0.002):
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-t * decay)


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def gen(seconds, fn, seed=1):
    sy = Synth(seed)
    n = int(seconds * RATE)
    return [fn(i / RATE, sy) for i in range(n)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def delay(track, seconds):
    return [0.0] * int(seconds * RATE) + track


def gunshot(seed, body_hz, decay, crack=0.9, tail=0.0, seconds=0.5):
    def f(t, s):
        n = s.noise()
        return crack * n * env_exp(t, decay) + 0.6 * math.sin(2 * math.pi * body_hz * t * (1 - 0.5 * t)) * env_exp(t, decay * 0.6) \
            + tail * n * env_exp(t, 4.0)
    return lowpass(gen(seconds, f, seed), 0.5)


def boom(seed, seconds=1.2, depth=1.0):
    raw = gen(seconds, lambda t, s: s.noise() * env_exp(t, 3.0 / depth, 0.005), seed)
    low = lowpass(raw, 0.04)
    rumble = gen(seconds, lambda t, s: 0.8 * math.sin(2 * math.pi * (55 - 20 * t) * t) * env_exp(t, 2.5 / depth), seed)
    return [3.5 * a + b for a, b in zip(low, rumble)]


def step(seed, weight=1.0, bright=0.25, seconds=0.18):
    raw = gen(seconds, lambda t, s: s.noise() * env_exp(t, 40.0 / weight, 0.001), seed)
    thump = gen(seconds, lambda t, s: 0.7 * weight * math.sin(2 * math.pi * 90 * t) * env_exp(t, 30.0), seed)
    return [a + b for a, b in zip(lowpass(raw, bright), thump)]


def chain(seed):
    tracks = [step(seed, 1.0, 0.3)]
    for k in range(5):
        f = 2400 + 300 * k
        tracks.append(delay(gen(0.12, lambda t, s, f=f: 0.25 * math.sin(2 * math.pi * f * t) * env_exp(t, 35.0), seed + k), 0.02 + 0.025 * k))
    return mix(*tracks)


def rustle(seed, seconds, speed=30.0, k=0.35):
    raw = gen(seconds, lambda t, s: s.noise() * (0.5 + 0.5 * math.sin(2 * math.pi * speed * t) ** 2) * math.sin(math.pi * t / seconds), seed)
    return lowpass(raw, k)


def swoosh(seed, seconds=0.35):
    out, y = [], 0.0
    sy = Synth(seed)
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        k = 0.05 + 0.5 * math.sin(math.pi * t / seconds)
        y += k * (sy.noise() - y)
        out.append(y * math.sin(math.pi * t / seconds))
    return out


def splash(seed, seconds=0.8, big=1.0):
    def f(t, s):
        bubbles = sum(0.15 * math.sin(2 * math.pi * (600 + 400 * j) * t * (1 + 2 * t)) * env_exp(max(0, t - 0.05 * j), 12) for j in range(4))
        return big * s.noise() * env_exp(t, 5.0, 0.004) + bubbles
    return lowpass(gen(seconds, f, seed), 0.3)


def underwater(seed, seconds=2.0):
    raw = gen(seconds, lambda t, s: s.noise(), seed)
    low = lowpass(lowpass(raw, 0.02), 0.05)
    return [3.0 * v + 0.1 * math.sin(2 * math.pi * 70 * t / RATE) for t, v in enumerate(low)]


def ambience(seed, seconds=3.0):
    raw = gen(seconds, lambda t, s: s.noise(), seed)
    low = lowpass(raw, 0.015)
    # Fade the ends into each other so the loop has no click.
    n = len(low)
    fade = int(0.2 * RATE)
    out = low[:]
    for i in range(fade):
        w = i / fade
        out[i] = low[i] * w + low[n - fade + i] * (1 - w)
    return [2.5 * v for v in out[: n - fade]]


def voice(seed, syllables, pitch, seconds_per=0.18, vowels=None, glide=0.0):
    """A vocal line: a pulse train through two formants, one syllable per
    entry, so words read as speech-like bursts."""
    vowels = vowels or [(700, 1200), (400, 2000), (600, 1000), (300, 2300), (500, 1500)]
    out = []
    sy = Synth(seed)
    for k in range(syllables):
        f1, f2 = vowels[(seed + k) % len(vowels)]
        n = int(seconds_per * RATE)
        phase = 0.0
        b1 = b2 = 0.0
        v1 = v2 = 0.0
        for i in range(n):
            t = i / RATE
            p = pitch * (1 + glide * t / seconds_per) * (1 + 0.03 * math.sin(2 * math.pi * 5 * t))
            phase += p / RATE
            src = 1.0 if (phase % 1.0) < 0.08 else 0.0
            src += 0.05 * sy.noise()
            # two resonators
            for (f, bw, idx) in ((f1, 80, 1), (f2, 120, 2)):
                r = math.exp(-math.pi * bw / RATE)
                c = 2 * r * math.cos(2 * math.pi * f / RATE)
                if idx == 1:
                    y = src + c * b1 - r * r * v1
                    v1, b1 = b1, y
                else:
                    y = src + c * b2 - r * r * v2
                    v2, b2 = b2, y
            e = math.sin(math.pi * i / n)
            out.append(0.02 * (b1 + 0.6 * b2) * e)
        out += [0.0] * int(0.03 * RATE)
    return out


def tones(notes, seconds=0.14, wave_fn=math.sin, decay=6.0, gap=0.0):
    out = []
    for f in notes:
        out += gen(seconds, lambda t, s, f=f: 0.5 * (wave_fn(2 * math.pi * f * t) + 0.3 * wave_fn(4 * math.pi * f * t)) * env_exp(t, decay, 0.003))
        out += [0.0] * int(gap * RATE)
    return out


def coin():
    a = gen(0.08, lambda t, s: 0.5 * math.sin(2 * math.pi * 988 * t) * env_exp(t, 10, 0.002))
    b = gen(0.35, lambda t, s: 0.5 * math.sin(2 * math.pi * 1319 * t) * env_exp(t, 9, 0.002))
    return a + b


def normalize(samples, peak=0.85):
    m = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / m for s in samples]


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


# name -> (samples, loop, template volume)
def sounds():
    return {
        "Ambience01": (ambience(1), True, 0.5),
        "Cannon": (gunshot(2, 120, 30), False, 1),
        "Explosion": (boom(3), False, 1),
        "Hit": (step(4, 1.4, 0.15, 0.25), False, 1),
        "AutoLader": (mix(tones([2200], 0.05, decay=60), delay(tones([1600], 0.05, decay=60), 0.25), delay(step(5, 0.6, 0.6, 0.1), 0.45)), False, 1),
        "TankSignal": (voice(6, 2, 110, 0.35, [(600, 1000), (500, 900)], glide=-0.4), False, 1),
        "VoiceGrenadeOut": (voice(7, 4, 140), False, 1),
        "VoiceGo": (voice(8, 2, 150, 0.2), False, 1),
        "VoiceGrenadeIn": (voice(9, 4, 135), False, 1),
        "VoiceTakeCover": (voice(10, 3, 130), False, 1),
        "VoiceWeGo": (voice(11, 2, 145, 0.22), False, 1),
        "VoiceDisplace": (voice(12, 3, 125), False, 1),
        "Sniper": (gunshot(13, 90, 25, 1.0, 0.35, 0.9), False, 1),
        "Shotgun": (gunshot(14, 70, 14, 1.0, 0.2, 0.7), False, 1),
        "Whips": (swoosh(15), False, 1),
        "FootStep": (step(16), False, 1),
        "Covering": (rustle(17, 0.4), False, 1),
        "Rolling": (mix(rustle(18, 0.6, 12, 0.2), delay(step(18, 1.2, 0.2), 0.4)), False, 1),
        "FootRun": (step(19, 1.3, 0.3), False, 1),
        "Woo": (voice(20, 1, 120, 0.5, [(400, 800)], glide=0.5), False, 1),
        "Woo02": (voice(21, 1, 180, 0.5, [(450, 900)], glide=0.6), False, 1),
        "FootRunChain": (chain(22), False, 1),
        "WaterImpact": (splash(23), False, 1),
        "WaterSwim": (splash(24, 0.5, 0.5), False, 1),
        "SMG": (gunshot(25, 160, 45, 0.8, 0.0, 0.25), False, 1),
        "VoiceGrenadeOutFemale": (voice(26, 4, 240, vowels=[(850, 1600), (450, 2500), (700, 1300)]), False, 1),
        "Result": (tones([523, 659, 784, 1047], 0.16, decay=5), False, 1),
        "Playshot03": (tones([880, 1320], 0.2, decay=7), False, 1),
        "VoiceDeathFemale": (voice(27, 2, 230, 0.35, [(850, 1600), (700, 1300)], glide=-0.4), False, 1),
        "FootRunFemale": (step(28, 0.8, 0.4), False, 1),
        "Coin": (coin(), False, 1),
        "Playshot": (tones([660, 990], 0.22, decay=6), False, 1),
        "WaterUnder": (underwater(29), True, 0.7),
    }


def sound_templates(data):
    root = os.path.join(data, "resources", "Sound")
    for name, (samples, loop, vol) in sounds().items():
        write_wav(os.path.join(root, "Clips", name + ".wav"), normalize(samples))
        tpl = {"name": "prefSound" + name,
               "components": [{"type": "AudioSource", "clip": "Sound/Clips/" + name, "volume": vol, "loop": loop,
                               "playOnAwake": False}]}
        write_json(os.path.join(root, "prefSound" + name + ".json"), tpl)


# ---- pictures ----------------------------------------------------------------------

def write_png(path, w, h, pixel):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows += bytes(max(0, min(255, int(round(c * 255)))) for c in pixel(x, y))
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def glow(x, y, n=64):
    d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
    a = max(0.0, 1 - d) ** 2
    return (1, 1, 1, a)


def lut(grade):
    # 256 x 16: 16 blue slices of 16 x 16 (red across, green down).
    def px(x, y):
        r, g, b = (x % 16) / 15, y / 15, (x // 16) / 15
        r, g, b = grade(r, g, b)
        return (r, g, b, 1)
    return px


def sunset(r, g, b):
    return (min(1, r * 1.1 + 0.06), g * 0.95 + 0.02, b * 0.8)


def neutral_cool(r, g, b):
    l = 0.3 * r + 0.59 * g + 0.11 * b
    return (0.9 * r + 0.1 * l, 0.95 * g + 0.05 * l, min(1, b * 1.05 + 0.02))


def cracks(seed, w, h, centres):
    rng = random.Random(seed)
    lines = []
    for cx, cy, rays in centres:
        for _ in range(rays):
            a = rng.uniform(0, 2 * math.pi)
            x, y = cx, cy
            for _ in range(rng.randint(4, 9)):
                a += rng.uniform(-0.5, 0.5)
                l = rng.uniform(0.03, 0.12)
                nx, ny = x + math.cos(a) * l, y + math.sin(a) * l
                lines.append((x, y, nx, ny))
                x, y = nx, ny
    def px(xx, yy):
        u, v = (xx + 0.5) / w, (yy + 0.5) / h
        best = 1.0
        for (x0, y0, x1, y1) in lines:
            dx, dy = x1 - x0, y1 - y0
            t = max(0, min(1, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy + 1e-9)))
            best = min(best, math.hypot(u - x0 - t * dx, v - y0 - t * dy))
        a = max(0.0, 1 - best * 220)
        hole = 0.0
        for cx, cy, _ in centres:
            hole = max(hole, max(0.0, 1 - math.hypot(u - cx, v - cy) * 60))
        return (0.92, 0.95, 1.0, min(1, a * 0.9 + hole))
    return px


def pictures(data):
    res = os.path.join(data, "resources")
    write_png(os.path.join(res, "Texture", "GlowCircle.png"), 64, 64, glow)
    write_png(os.path.join(res, "Filter", "Setting Sun.png"), 256, 16, lut(sunset))
    write_png(os.path.join(res, "Filter", "Test.png"), 256, 16, lut(neutral_cool))
    write_png(os.path.join(res, "Filter", "BrokenGlass.png"), 128, 72, cracks(31, 128, 72, [(0.7, 0.4, 9), (0.3, 0.6, 7)]))
    write_png(os.path.join(res, "Filter", "BulletHoles.png"), 128, 72, cracks(32, 128, 72, [(0.2, 0.3, 4), (0.8, 0.3, 4), (0.5, 0.8, 4)]))
    # The skybox materials (Skyboxs/Sunny, Skyboxs/Skybox) are written by hand.


# ---- effect templates -----------------------------------------------------------------

def material(name, color, shader="Particles/Additive", tex="Texture/GlowCircle"):
    props = {"_Color": color, "_TintColor": color}
    if tex:
        props["_MainTex"] = tex
    return name, {"kind": "material", "shader": shader, "properties": props}


MATERIALS = dict([
    material("Fire", [1.0, 0.55, 0.15, 1]),
    material("Smoke", [0.35, 0.33, 0.3, 0.6], "Particles/Alpha Blended"),
    material("Flash", [1.0, 0.9, 0.55, 1]),
    material("Spark", [1.0, 0.8, 0.3, 1]),
    material("Nuclear", [1.0, 0.95, 0.7, 1]),
    material("Blood", [0.55, 0.02, 0.02, 0.9], "Particles/Alpha Blended"),
    material("Dust", [0.6, 0.55, 0.45, 0.7], "Particles/Alpha Blended"),
    material("Tracer", [1.0, 0.85, 0.4, 1], "Shaders/MobileAdditive"),
    material("Glow", [0.6, 0.8, 1.0, 1]),
    material("Water", [0.6, 0.8, 1.0, 0.7], "Particles/Alpha Blended"),
    ("Brass", {"kind": "material", "shader": "Standard", "properties": {"_Color": [0.8, 0.6, 0.2, 1], "_Glossiness": 0.7}}),
    ("Decal", {"kind": "material", "shader": "Unlit/Transparent", "properties": {"_Color": [0.05, 0.05, 0.05, 0.8], "_MainTex": "Texture/GlowCircle"}}),
    ("Grenade", {"kind": "material", "shader": "Standard", "properties": {"_Color": [0.25, 0.3, 0.18, 1], "_Glossiness": 0.3}}),
    ("MobileBloom", {"kind": "material", "shader": "Hidden/MobileBloom", "properties": {}}),
])


def mat(n):
    return "FX/Materials/" + n


def ps(material_name, **kw):
    c = {"type": "ParticleSystem", "materials": [mat(material_name)], "loop": False, "playOnAwake": True,
         "stopAction": 0}
    c.update(kw)
    return c


def life(seconds):
    return {"type": "FXAutoDestroy", "m_fLifeTime": seconds}


def node(name, components, children=None, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), tag=None):
    n = {"name": name, "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)},
         "components": components}
    if tag:
        n["tag"] = tag
    if children:
        n["children"] = children
    return n


def prim(name, mesh, material_name, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0)):
    return node(name, [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [mat(material_name)]}],
                pos=pos, scale=scale, rot=rot)


def explosion(name, size, lifetime):
    return node(name, [life(lifetime)], [
        node("fire", [ps("Fire", duration=0.3, rate=0, bursts=[[0, int(60 * size)]], startLifetime=0.6, startSpeed=6 * size,
                         startSize=1.2 * size, spread=180, gravity=-0.1)]),
        node("smoke", [ps("Smoke", duration=0.6, rate=30, startLifetime=1.4, startSpeed=2 * size, startSize=2 * size,
                          spread=60, gravity=-0.2)], rot=(-90, 0, 0)),
        node("sparks", [ps("Spark", duration=0.2, rate=0, bursts=[[0, int(40 * size)]], startLifetime=0.8, startSpeed=12 * size,
                           startSize=0.15, spread=180, gravity=1)]),
        node("flash", [{"type": "Light", "lightType": 2, "color": [1, 0.6, 0.3, 1], "intensity": 4, "range": 8 * size}]),
    ])


def fx_templates():
    t = {}
    t["FX_CannonFire"] = node("FX_CannonFire", [life(0.6)], [
        node("flash", [ps("Flash", duration=0.1, rate=0, bursts=[[0, 20]], startLifetime=0.2, startSpeed=8, startSize=0.6, spread=15)]),
        node("smoke", [ps("Smoke", duration=0.2, rate=40, startLifetime=0.5, startSpeed=3, startSize=0.8, spread=20)])])
    t["FX_Hit_01"] = node("FX_Hit_01", [life(0.5)], [
        node("dust", [ps("Dust", duration=0.1, rate=0, bursts=[[0, 15]], startLifetime=0.4, startSpeed=3, startSize=0.25, spread=60, gravity=0.5)])])
    t["FX_Explosion_03"] = explosion("FX_Explosion_03", 1.0, 2.0)
    t["FX_Explosion_01"] = node("FX_Explosion_01", [life(2.5)], [
        node("shockwave", [ps("Dust", duration=0.2, rate=0, bursts=[[0, 50]], startLifetime=0.9, startSpeed=9, startSize=0.8, spread=90)],
             rot=(-90, 0, 0)),
        node("column", [ps("Smoke", duration=1.0, rate=25, startLifetime=1.4, startSpeed=4, startSize=1.6, spread=15, gravity=-0.1)],
             rot=(-90, 0, 0))])
    t["FX_Spark_01"] = node("FX_Spark_01", [life(0.6)], [
        node("sparks", [ps("Spark", duration=0.1, rate=0, bursts=[[0, 25]], startLifetime=0.5, startSpeed=7, startSize=0.08, spread=70, gravity=1)])])
    t["FX_Nuclear_01"] = node("FX_Nuclear_01", [life(4.0)], [
        explosion("blast", 3.0, 4.0),
        node("mushroom", [ps("Nuclear", duration=1.5, rate=40, startLifetime=2.0, startSpeed=6, startSize=3, spread=10, gravity=-0.3)],
             rot=(-90, 0, 0)),
        node("glow", [{"type": "Light", "lightType": 2, "color": [1, 0.9, 0.6, 1], "intensity": 8, "range": 30}])])
    # Impact scripts: the bullet flies on, triggers on its timer or a hit, leaves its impact.
    t["FX_BulletNormal"] = node("FX_BulletNormal", [
        {"type": "SphereCollider", "radius": 0.05, "isTrigger": False},
        {"type": "Damage", "Effect": "FX/FX_Hit_01", "LifeTimeEffect": 1, "TimeActive": 0.5, "m_bDecal": True},
        life(3.0)], [prim("slug", "Sphere", "Flash", scale=(0.06, 0.06, 0.06))])
    t["FX_BulletLow"] = node("FX_BulletLow", [
        {"type": "SphereCollider", "radius": 0.05, "isTrigger": False},
        {"type": "Damage", "Effect": "FX/FX_Spark_01", "LifeTimeEffect": 1, "TimeActive": 0.3},
        life(3.0)], [prim("slug", "Sphere", "Spark", scale=(0.04, 0.04, 0.04))])
    t["FX_BulletMiddle"] = node("FX_BulletMiddle", [{"type": "BulletNode"}, life(5.0)], [
        node("streak", [{"type": "LineRenderer", "materials": [mat("Tracer")], "useWorldSpace": False,
                         "positions": [[0, 0, -0.6], [0, 0, 0]], "startWidth": 0.015, "endWidth": 0.04}]),
        node("head", [ps("Tracer", duration=5, loop=True, rate=40, startLifetime=0.1, startSpeed=0, startSize=0.08)])])
    # The impact script removes its own object when it fires: it sits on a child, so the
    # dust burst beside it lives out the root's second.
    t["FX_BImpact_01"] = node("FX_BImpact_01", [life(1.0)], [
        node("impact", [{"type": "Damage", "Effect": "FX/FX_Spark_01", "LifeTimeEffect": 0.6, "TimeActive": 0.01,
                         "HitedActive": False}]),
        node("dust", [ps("Dust", duration=0.1, rate=0, bursts=[[0, 12]], startLifetime=0.5, startSpeed=2.5, startSize=0.2, spread=50, gravity=0.6)],
             rot=(-90, 0, 0))])
    t["FX_Muzzle_01"] = node("FX_Muzzle_01", [life(0.12)], [
        prim("flash_x", "Quad", "Flash", scale=(0.25, 0.25, 0.25)),
        prim("flash_y", "Quad", "Flash", scale=(0.25, 0.25, 0.25), rot=(0, 90, 0)),
        node("light", [{"type": "Light", "lightType": 2, "color": [1, 0.8, 0.4, 1], "intensity": 2, "range": 4}])])
    t["FX_Glow_01"] = node("FX_Glow_01", [life(1.0)], [
        node("glow", [ps("Glow", duration=0.5, rate=20, startLifetime=0.5, startSpeed=0.2, startSize=1.0, spread=180)])])
    t["FX_Decal_01"] = node("FX_Decal_01", [life(8.0)], [prim("mark", "Quad", "Decal", pos=(0, 0.01, 0), rot=(90, 0, 0), scale=(0.4, 0.4, 0.4))])
    t["FX_Flame_01"] = node("FX_Flame_01", [life(1.5)], [
        node("flame", [ps("Fire", duration=1.0, rate=60, startLifetime=0.5, startSpeed=3, startSize=0.5, spread=12, gravity=-0.3)],
             rot=(-90, 0, 0))])
    t["FX_BloodSplat"] = node("FX_BloodSplat", [life(0.8)], [
        node("spray", [ps("Blood", duration=0.1, rate=0, bursts=[[0, 25]], startLifetime=0.5, startSpeed=3, startSize=0.15, spread=45, gravity=1)])])
    t["FX_SplatSpot"] = node("FX_SplatSpot", [life(6.0)], [prim("spot", "Quad", "Blood", pos=(0, 0.01, 0), rot=(90, 0, 0), scale=(0.6, 0.6, 0.6))])
    t["FX_DestroyMonster"] = node("FX_DestroyMonster", [life(3.0)], [
        node("bloodsmoke", [ps("Blood", duration=0.4, rate=0, bursts=[[0, 40]], startLifetime=1.0, startSpeed=4, startSize=0.4, spread=180, gravity=1)]),
        node("bloodsmoke 1", [ps("Blood", duration=0.4, rate=30, startLifetime=1.0, startSpeed=2, startSize=0.6, spread=60, gravity=0.5)],
             pos=(0.3, 0.5, 0)),
        node("bloodsmoke 2", [ps("Blood", duration=0.4, rate=30, startLifetime=1.0, startSpeed=2, startSize=0.6, spread=60, gravity=0.5)],
             pos=(-0.3, 0.5, 0))])
    t["FX_BloodTrail"] = node("FX_BloodTrail", [life(2.0)], [
        node("trail", [ps("Blood", duration=1.2, rate=25, startLifetime=0.6, startSpeed=0.5, startSize=0.2, spread=30, gravity=1)])])
    t["FX_BloodExplosion"] = node("FX_BloodExplosion", [life(1.5)], [
        node("burst", [ps("Blood", duration=0.2, rate=0, bursts=[[0, 60]], startLifetime=1.0, startSpeed=6, startSize=0.3, spread=180, gravity=1)]),
        node("mist", [ps("Blood", duration=0.5, rate=20, startLifetime=1.2, startSpeed=1, startSize=1.0, spread=180)])])
    t["FX_Grenade"] = node("FX_Grenade", [
        {"type": "Rigidbody", "mass": 0.4},
        {"type": "SphereCollider", "radius": 0.08},
        life(6.0)], [
        prim("body", "Sphere", "Grenade", scale=(0.14, 0.14, 0.14)),
        prim("lever", "Cube", "Brass", pos=(0, 0.07, 0), scale=(0.02, 0.04, 0.06)),
        node("fuse", [ps("Spark", duration=6, loop=True, rate=15, startLifetime=0.2, startSpeed=0.5, startSize=0.05, spread=40)])])
    t["FX_Capsulas"] = node("FX_Capsulas", [life(1.5)], [
        node("shell", [{"type": "MeshFilter", "mesh": "Cylinder"}, {"type": "MeshRenderer", "materials": [mat("Brass")]},
                       {"type": "Rigidbody", "mass": 0.01}, {"type": "CapsuleCollider", "radius": 0.01, "height": 0.04}],
             pos=(0.05, 0, 0), scale=(0.012, 0.02, 0.012), rot=(0, 0, 90))])
    t["FX_HitFire_01"] = node("FX_HitFire_01", [life(1.8)], [
        explosion("burst", 0.6, 1.8),
        node("flames", [ps("Fire", duration=0.8, rate=40, startLifetime=0.6, startSpeed=2.5, startSize=0.7, spread=20, gravity=-0.2)],
             rot=(-90, 0, 0))])
    return t


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def effects(data):
    res = os.path.join(data, "resources", "FX")
    for name, m in MATERIALS.items():
        write_json(os.path.join(res, "Materials", name + ".json"), m)
    for name, tpl in fx_templates().items():
        write_json(os.path.join(res, name + ".json"), tpl)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    ap.add_argument("--only", choices=["sounds", "pictures", "effects"])
    a = ap.parse_args()
    if a.only in (None, "pictures"):
        pictures(a.data)
    if a.only in (None, "effects"):
        effects(a.data)
    if a.only in (None, "sounds"):
        sound_templates(a.data)


if __name__ == "__main__":
    main()
