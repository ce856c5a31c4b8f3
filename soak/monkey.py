#!/usr/bin/env python3
"""The monkey: plays every scene of the build list with seeded random touch scripts, in parallel,
and checks every final dump.

A run is `playhouse run --scene NAME --script GENERATED --dump ...` under the sanitizer build. The
scripts mix taps, long and fast drags, several fingers, releases off the screen, the back, R and
space keys, pause and resume, and positions over and beyond the screen. A share of the drags is
steered: it starts on a play object and ends on a placing area or a character, from positions
read in a first dump of the scene, with the camera first brought to a known place (panned against
its left limit, then by a measured amount), so that picks, drops and dressing happen thousands of
times.

Every run must end with exit status 0, no sanitizer report and a final dump that holds no
non-finite number, no play object outside its room (the background's bounds, which is also the
dragger's vertical clamp), no shared flag left raised with no finger down and no popup open,
and no error line in the log. A failing run's script, output and dump are kept in the output
folder with the command that replays it.

    soak/monkey.py --playhouse build/asan/playhouse --events 3000 --out soak-out/monkey
    soak/monkey.py --playhouse build/asan/playhouse --minutes 10 --out soak-out/monkey
"""
import argparse
import json
import math
import os
import random
import shutil
import subprocess
import sys
import time
from concurrent.futures import ProcessPoolExecutor, as_completed

W, H = 1920, 1080
DT = 1.0 / 60.0
# Flags that must be down once every finger is up and no popup is open. GameManager.ForLift is
# left out: it says the scene's lift is ready to be tapped, a state of the room, not of a touch.
FLAGS = [
    "ItemMover.stop", "CameraController.stop", "CameraController2.setmove", "GameManager.ForUI",
    "GameManager.ForMiniGame", "GameManager.CamerMovement",
    "GameManager.HandlingInstrumentSounds", "Game_level_menu_controller.check_pause_is_true",
]
# The sanitizers' own lines; any of them fails the run even when the status is 0.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
SETTLE_FRAMES = 900  # 15 s: the longest intro a scene may play before its play objects are there
EVENT_OPS = ("down", "move", "drag", "up", "tap", "key", "pause", "resume")


# ---------------------------------------------------------------- the scene, from a first dump

class Scene:
    """What steering needs: play objects, placing areas and characters, the camera and its limits."""

    def __init__(self, dump):
        self.objects = []  # (path, (x, y), allowed area paths, is character)
        self.targets = []  # (path, (x, y), is character)
        self.ortho = 5.0
        self.cam = (0.0, 0.0)
        self.cam_limits = None  # (min, max) when a camera controller pans
        self.avoid = []  # world rectangles of draggable objects: pans must not start there
        for o in dump["objects"]:
            comps = o.get("components", {})
            pos = o.get("position", [0, 0, 0])
            if "Camera" in comps and o.get("tag") == "MainCamera":
                self.ortho = float(comps["Camera"].get("orthographicSize", 5))
                self.cam = (pos[0], pos[1])
                cc = comps.get("CameraController")
                if cc and cc.get("isTouchEnabled", True):
                    self.cam_limits = (cc.get("minimum_CameraX", pos[0]), cc.get("maximum_CameraX", pos[0]))
            if not o.get("active", True):
                continue
            # The play component: an item's, a child's, a garment's or a balloon's (each names the
            # places that take it).
            it = comps.get("Interactable") or next(
                (c for c in comps.values() if isinstance(c, dict) and "arrayOfAreasToCollideWith" in c), None)
            character = o.get("tag") == "Character" or bool(it and it.get("ifitis_character"))
            if it and it.get("isAllowToDrag", True):
                self.objects.append((o["path"], (pos[0], pos[1]), list(it.get("arrayOfAreasToCollideWith") or []), character))
                box = comps.get("BoxCollider", {}).get("size", [0.7, 0.7])
                sc = o.get("scale", [1, 1, 1])
                hw, hh = 0.5 * box[0] * abs(sc[0]) + 0.15, 0.5 * box[1] * abs(sc[1]) + 0.15
                self.avoid.append((pos[0] - hw, pos[1] - hh, pos[0] + hw, pos[1] + hh))
            if "PlacingObjectData" in comps or character:
                self.targets.append((o["path"], (pos[0], pos[1]), character))
        self.settle = 0  # frames before the play objects are there (an intro first), 0 when at once
        self.ppu = H / (2.0 * self.ortho)  # pixels per world unit
        self.half_w = (W / 2.0) / self.ppu

    def clamp_cam(self, x):
        lo, hi = self.cam_limits
        return min(max(x, lo), hi)  # as the camera does: a narrow background keeps the order

    def to_screen(self, world, camx):
        return (W / 2.0 + (world[0] - camx) * self.ppu, H / 2.0 + (world[1] - self.cam[1]) * self.ppu)

    def free_row(self, camx):
        """A screen height where a pan across the whole screen meets no draggable object."""
        for frac in (0.93, 0.88, 0.97, 0.82, 0.75, 0.1, 0.05):
            y = H * frac
            wy = self.cam[1] + (y - H / 2.0) / self.ppu
            if not any(r[1] <= wy <= r[3] for r in self.avoid):
                return y
        return None


# ---------------------------------------------------------------- the generator

class Script:
    def __init__(self, rng, scene):
        self.rng = rng
        self.scene = scene
        self.lines = []
        self.down = set()  # fingers that are down
        self.paused = False
        self.events = 0
        self.steered = 0
        self.frames = 0
        self.where = {}  # play object path -> modelled world position
        if scene:
            for path, pos, _, _ in scene.objects:
                self.where[path] = pos

    def emit(self, line, frames=1):
        self.lines.append(line)
        self.frames += frames
        if line.split()[0] in EVENT_OPS or line.startswith("finger"):
            self.events += 1

    def pos(self, wide=False):
        r = self.rng
        if wide or r.random() < 0.08:  # beyond the screen, as far as a script may go
            return (r.uniform(-W, 2 * W), r.uniform(-H, 2 * H))
        if r.random() < 0.1:  # on an edge
            return (r.choice([0, W - 1, r.uniform(0, W)]), r.choice([0, H - 1, r.uniform(0, H)]))
        return (r.uniform(0, W), r.uniform(0, H))

    @staticmethod
    def f(v):
        return f"{v:.2f}"

    def fp(self, p):
        return f"{self.f(p[0])} {self.f(p[1])}"

    def prefix(self, finger):
        return "" if finger == 0 else f"finger {finger} "

    def wait(self, s):
        self.emit(f"wait {s:.3f}", max(0, math.ceil(s / DT)))

    def lift_all(self):
        for fng in sorted(self.down):
            self.emit(f"{self.prefix(fng)}up")
        self.down.clear()

    @staticmethod
    def inside(p):  # a script may reach one screen size beyond each edge, no further
        return (min(max(p[0], -W), 2 * W), min(max(p[1], -H), 2 * H))

    def drag(self, finger, a, b, secs, release=True):
        pre = self.prefix(finger)
        a, b = self.inside(a), self.inside(b)
        if finger not in self.down:
            self.emit(f"{pre}down {self.fp(a)}")
            self.down.add(finger)
        self.emit(f"{pre}drag {self.fp(a)} {self.fp(b)} {secs:.3f}", max(1, math.ceil(secs / DT)))
        if release:
            self.emit(f"{pre}up")
            self.down.discard(finger)

    # One random action.
    def random_action(self):
        r = self.rng
        k = r.random()
        if len(self.down) == 10:  # every finger is down: lift them before anything new
            self.lift_all()
        free = [f for f in range(10) if f not in self.down]
        if k < 0.22:
            fng = 0 if 0 in free and r.random() < 0.8 else r.choice(free)
            self.emit(f"{self.prefix(fng)}tap {self.fp(self.pos())}", 2)
        elif k < 0.34:  # a short drag
            a = self.pos()
            b = (a[0] + r.uniform(-200, 200), a[1] + r.uniform(-200, 200))
            self.drag(0 if 0 not in self.down else r.choice(free), a, b, r.uniform(0.05, 0.4))
        elif k < 0.44:  # a long drag, maybe let go off the screen
            self.drag(0 if 0 not in self.down else r.choice(free), self.pos(), self.pos(wide=r.random() < 0.3),
                      r.uniform(0.4, 2.0))
        elif k < 0.52:  # a fast flick: one to three frames
            self.drag(0 if 0 not in self.down else r.choice(free), self.pos(), self.pos(), r.uniform(0.0, 0.05))
        elif k < 0.62:  # several fingers: some go down, drag together, lift in any order
            n = r.randint(2, 4)
            fingers = r.sample(free, min(n, len(free)))
            for fng in fingers:
                self.emit(f"{self.prefix(fng)}down {self.fp(self.pos())}")
                self.down.add(fng)
                if r.random() < 0.5:
                    self.wait(r.uniform(0, 0.1))
            for _ in range(r.randint(1, 4)):
                fng = r.choice(fingers)
                secs = r.uniform(0.02, 0.5)
                self.emit(f"{self.prefix(fng)}drag {self.fp(self.pos())} {self.fp(self.pos())} {secs:.3f}",
                          max(1, math.ceil(secs / DT)))
            r.shuffle(fingers)
            for fng in fingers:
                if r.random() < 0.85:
                    self.emit(f"{self.prefix(fng)}up")
                    self.down.discard(fng)
        elif k < 0.68:  # a finger held down while another taps
            if 0 not in self.down:
                self.emit(f"down {self.fp(self.pos())}")
                self.down.add(0)
            self.emit(f"move {self.fp(self.pos())}")
            others = [f for f in range(1, 10) if f not in self.down]
            if others:
                self.emit(f"{self.prefix(r.choice(others))}tap {self.fp(self.pos())}", 2)
        elif k < 0.74:
            self.emit(f"key {r.choice(['escape', 'back', 'r', 'space'])}", 2)
        elif k < 0.79:  # the app leaves the foreground and comes back
            self.emit("pause", 0)
            self.down.clear()  # pause lifts every finger
            self.wait(r.uniform(0, 0.5))
            self.emit("resume", 0)
        elif k < 0.84:  # lift whatever is down
            self.lift_all()
        else:
            self.wait(r.choice([0.0, r.uniform(0, 0.2), r.uniform(0, 0.2), r.uniform(0.5, 2.0)]))

    # One steered drag: a play object onto a placing area or a character.
    def steered_action(self):
        s, r = self.scene, self.rng
        self.lift_all()
        path, _, allowed, _ = r.choice(s.objects)
        src = self.where.get(path)
        targets = [t for t in s.targets if t[0] != path and not t[0].startswith(path + "/")]
        if not targets:
            return
        liked = [t for t in targets if t[0] in allowed]
        tgt = r.choice(liked) if liked and r.random() < 0.75 else r.choice(targets)
        camx = s.cam[0]
        if s.cam_limits is not None:
            row = s.free_row(camx)
            want = s.clamp_cam(0.5 * (src[0] + tgt[1][0]))
            if row is not None:
                # Against the left limit: two pans rightwards of the whole screen, then leftwards by
                # the distance wanted (the camera follows the finger exactly, no inertia).
                for _ in range(2 + int((s.cam_limits[1] - s.cam_limits[0]) * s.ppu // 1700)):
                    self.drag(0, (40, row), (W - 40, row), 0.1)
                camx = s.clamp_cam(-1e9)
                while want - camx > 1e-3:
                    step = min((want - camx) * s.ppu, W - 80)
                    self.drag(0, (W - 40, row), (W - 40 - step, row), 0.1)
                    camx = s.clamp_cam(camx + step / s.ppu)
        a = s.to_screen(src, camx)
        b = s.to_screen(tgt[1], camx)
        b = (b[0] + r.uniform(-15, 15), b[1] + r.uniform(-15, 15))
        if not (-W <= a[0] <= 2 * W and -H <= a[1] <= 2 * H and -W <= b[0] <= 2 * W and -H <= b[1] <= 2 * H):
            return
        self.emit(f"down {self.fp(a)}")
        self.down.add(0)
        if r.random() < 0.3:
            self.wait(r.uniform(0.3, 0.8))  # a long press first
        self.drag(0, a, b, r.uniform(0.15, 0.8))
        self.wait(r.uniform(0.3, 1.0))  # the release sequence
        self.steered += 1
        if tgt[0] in allowed:
            self.where[path] = tgt[1]

    def finish(self):
        if self.paused:
            self.emit("resume", 0)
        self.lift_all()
        self.wait(3.0)  # every release sequence and tween ends


def make_script(seed, scene, events, steer_share):
    rng = random.Random(seed)
    sc = Script(rng, scene)
    sc.emit(f"# monkey seed {seed}", 0)
    sc.wait(rng.uniform(0, 0.5))
    can_steer = scene is not None and scene.objects and scene.targets
    if can_steer and scene.settle:
        # Half the runs play through the intro (touches from the start, none steered), half wait
        # for the play objects and steer.
        if seed % 2:
            sc.emit(f"frames {scene.settle}", scene.settle)
        else:
            can_steer = False
    while sc.events < events:
        if can_steer and rng.random() < steer_share:
            sc.steered_action()
        else:
            sc.random_action()
    sc.finish()
    return sc


# ---------------------------------------------------------------- the dump checks

def non_finite(value, where, out):
    if isinstance(value, float) and not math.isfinite(value):
        out.append(f"{where}: non-finite number {value}")
    elif isinstance(value, str) and value.lower() in ("nan", "-nan", "inf", "-inf", "infinity", "-infinity"):
        out.append(f"{where}: non-finite number \"{value}\"")
    elif isinstance(value, list):
        for i, v in enumerate(value):
            non_finite(v, f"{where}[{i}]", out)
    elif isinstance(value, dict):
        for k, v in value.items():
            non_finite(v, f"{where}.{k}", out)


def picture_size(sprite):
    pic = sprite.get("picture")
    if isinstance(pic, dict):
        size = pic.get("size")
        if isinstance(size, list) and len(size) >= 2:
            return size[0], size[1]
        if isinstance(size, (int, float)):
            return size, size
    return None


def room_bounds(dump):
    """The background's world rectangle, from the touch hub's bgTransform; None without one."""
    by_path = {o["path"]: o for o in dump["objects"]}
    for o in dump["objects"]:
        hub = o.get("components", {}).get("MainScript")
        if not hub or not hub.get("bgTransform"):
            continue
        bg = by_path.get(hub["bgTransform"])
        sprite = bg and bg.get("components", {}).get("Sprite")
        size = sprite and picture_size(sprite)
        if not size:
            return None
        sc = bg.get("scale", [1, 1, 1])
        x, y = bg["position"][0], bg["position"][1]
        hw, hh = 0.5 * abs(size[0] * sc[0]), 0.5 * abs(size[1] * sc[1])
        return (x - hw, y - hh, x + hw, y + hh)
    return None


def popup_open(dump):
    for o in dump["objects"]:
        name = o["path"].rsplit("/", 1)[-1].lower()
        if o.get("active") and ("popup" in name or any("popup" in c.lower() for c in o.get("components", {}))):
            return True
    return False


def check_dump(dump):
    problems = []
    non_finite(dump, "dump", problems)
    bounds = room_bounds(dump)
    if bounds:
        # Outside means no part of the object's collider is in the room: the finger that carries it
        # may reach the screen's edge, and the object its pick offset further. The object still held
        # (a popup froze time before its release ran) follows the finger wherever it went.
        held = dump.get("statics", {}).get("ItemMover.selectedItem")
        for o in dump["objects"]:
            comps = o.get("components", {})
            if not o.get("active") or "Interactable" not in comps or o["path"] == held:
                continue
            x, y = o["position"][0], o["position"][1]
            size = (comps.get("BoxCollider") or {}).get("size", [0, 0])
            sc = o.get("scale", [1, 1, 1])
            hw, hh = 0.5 * abs(size[0] * sc[0]) + 0.01, 0.5 * abs(size[1] * sc[1]) + 0.01
            if not (bounds[0] - hw <= x <= bounds[2] + hw and bounds[1] - hh <= y <= bounds[3] + hh):
                problems.append(f"{o['path']}: at ({x}, {y}), outside the room {tuple(round(b, 3) for b in bounds)}")
    touches = dump.get("input", {}).get("touches", [])
    if not touches and not popup_open(dump):
        statics = dump.get("statics", {})
        for flag in FLAGS:
            if statics.get(flag) not in (None, False, 0):
                problems.append(f"statics: {flag} is still {statics[flag]} with no finger down")
        if statics.get("ItemMover.selectedItem"):
            problems.append(f"statics: ItemMover.selectedItem is still {statics['ItemMover.selectedItem']}")
    for line in dump.get("log", []):
        if line.get("level") == "error":
            problems.append(f"log: error at frame {line.get('frame')}: {line.get('text')}")
    return problems


def count_plays(dump, drop_sounds):
    picks = drops = 0
    for p in dump.get("audio", {}).get("played", []):
        clip = p.get("clip", "")
        if clip == "pick":
            picks += 1
        elif clip in drop_sounds:
            drops += 1
    return picks, drops


# ---------------------------------------------------------------- running

def env_for(root):
    env = dict(os.environ)
    supp = os.path.join(root, "tests", "lsan.supp")
    env["LSAN_OPTIONS"] = f"suppressions={supp}:print_suppressions=0"
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env


def run_playhouse(playhouse, args, env, timeout):
    try:
        p = subprocess.run([playhouse, "run"] + args, capture_output=True, text=True, errors="replace", env=env,
                           timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired as e:
        out = (e.stdout or b"") + (e.stderr or b"")
        return "timeout", out.decode("utf-8", "replace") if isinstance(out, bytes) else out


def first_dump(playhouse, scene, work, env, frames=30):
    os.makedirs(work, exist_ok=True)
    dump = os.path.join(work, f"{scene}.first.json")
    prefs = os.path.join(work, f"{scene}.first.db")
    if os.path.exists(prefs):
        os.remove(prefs)
    rc, out = run_playhouse(playhouse, ["--scene", scene, "--frames", str(frames), "--dump", dump, "--prefs", prefs],
                            env, 300)
    if rc != 0:
        return None, f"first run of {scene} failed ({rc}):\n{out}"
    with open(dump) as f:
        return json.load(f), ""


def one_run(job):
    (playhouse, root, scene_name, scene, seed, events, steer, work, drop_sounds) = job
    env = env_for(root)
    sc = make_script(seed, scene, events, steer)
    base = os.path.join(work, f"{scene_name}-{seed}")
    script, dump, prefs = base + ".touch", base + ".json", base + ".db"
    with open(script, "w") as f:
        f.write("\n".join(sc.lines) + "\n")
    args = ["--scene", scene_name, "--script", script, "--frames", "0", "--seed", str(seed), "--dump", dump,
            "--prefs", prefs]
    t0 = time.time()
    rc, out = run_playhouse(playhouse, args, env, 900)
    took = time.time() - t0
    problems = []
    if rc != 0:
        problems.append(f"exit status {rc}")
    problems += [line for line in out.splitlines() if any(m in line for m in SANITIZER_MARKS)][:5]
    picks = drops = 0
    if os.path.exists(dump):
        try:
            with open(dump) as f:
                d = json.load(f)
            problems += check_dump(d)
            picks, drops = count_plays(d, drop_sounds)
        except ValueError as e:
            problems.append(f"dump: not JSON: {e}")
    else:
        problems.append("no dump written")
    result = dict(scene=scene_name, seed=seed, events=sc.events, steered=sc.steered, frames=sc.frames, picks=picks,
                  drops=drops, seconds=took, problems=problems, command="")
    if problems:
        keep = os.path.join(work, "failures")
        os.makedirs(keep, exist_ok=True)
        for p in (script, dump):
            if os.path.exists(p):
                shutil.copy(p, keep)
        with open(os.path.join(keep, f"{scene_name}-{seed}.out"), "w") as f:
            f.write(out)
        result["command"] = f"{playhouse} run " + " ".join(args)
    else:
        for p in (script, dump, prefs):
            if os.path.exists(p):
                os.remove(p)
    return result


def build_list(content):
    with open(os.path.join(content, "scenes.json")) as f:
        names = json.load(f)["scenes"]
    present = [n for n in names if os.path.exists(os.path.join(content, "scenes", n + ".json"))]
    return names, present


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--playhouse", required=True, help="the playhouse program (the sanitizer build)")
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--events", type=int, default=3000, help="touch events per scene (unless --minutes)")
    ap.add_argument("--minutes", type=float, default=0, help="play for this long instead, round robin over the scenes")
    ap.add_argument("--per-run", type=int, default=1500, help="events in one run's script")
    ap.add_argument("--steer", type=float, default=0.25, help="share of actions that are steered drags")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--scene", action="append", help="only these build-list names (default: every scene with a file)")
    ap.add_argument("--out", default="soak-out/monkey")
    ap.add_argument("--summary", help="write the figures as JSON here")
    a = ap.parse_args()

    content = os.path.join(a.root, "content")
    names, present = build_list(content)
    scenes = a.scene or present
    missing = [n for n in names if n not in present]
    if missing:
        print(f"monkey: no file yet for {len(missing)} scene(s) of the build list: {', '.join(missing)}")
    work = os.path.abspath(a.out)
    shutil.rmtree(os.path.join(work, "failures"), ignore_errors=True)
    os.makedirs(work, exist_ok=True)
    env = env_for(a.root)

    models, drop_sounds, failures = {}, {}, []
    for name in scenes:
        d, err = first_dump(a.playhouse, name, work, env)
        if d is None:
            failures.append(dict(scene=name, seed=0, problems=[err], command=""))
            continue
        models[name] = Scene(d)
        if not (models[name].objects and models[name].targets):
            # Maybe an intro plays first: look again once it has had time to end.
            later, _ = first_dump(a.playhouse, name, work, env, frames=SETTLE_FRAMES)
            m = later and Scene(later)
            if m and m.objects and m.targets:
                m.settle = SETTLE_FRAMES
                models[name] = m
        sounds = set()
        for o in d["objects"]:
            for cname in ("PlacingObjectData", "Interactable"):
                for s in (o.get("components", {}).get(cname, {}) or {}).get("arrayOfObjectPlacedSounds", []) or []:
                    sounds.add(s)
        drop_sounds[name] = sounds

    totals = {n: dict(events=0, steered=0, frames=0, runs=0, picks=0, drops=0, cpu_seconds=0.0) for n in models}
    deadline = time.time() + a.minutes * 60 if a.minutes > 0 else None
    t0 = time.time()
    seeds = iter(range(a.seed * 1000003, a.seed * 1000003 + 10**9))

    def jobs():
        # Round robin over the scenes: each round gives every scene one run.
        planned = {n: 0 for n in models}
        while True:
            progressed = False
            for n in models:
                if deadline is None and planned[n] >= a.events:
                    continue
                ev = a.per_run if deadline else min(a.per_run, a.events - planned[n])
                planned[n] += ev
                progressed = True
                yield (a.playhouse, a.root, n, models[n], next(seeds), ev, a.steer, work, drop_sounds[n])
            if not progressed:
                return

    with ProcessPoolExecutor(max_workers=a.jobs) as pool:
        pending = set()
        gen = jobs()
        done_submitting = False

        def fill():
            nonlocal done_submitting
            while not done_submitting and len(pending) < a.jobs * 2:
                if deadline and time.time() > deadline:
                    done_submitting = True
                    break
                job = next(gen, None)
                if job is None:
                    done_submitting = True
                    break
                pending.add(pool.submit(one_run, job))

        fill()
        while pending:
            fut = next(as_completed(pending))
            pending.discard(fut)
            r = fut.result()
            t = totals[r["scene"]]
            t["runs"] += 1
            for k in ("events", "steered", "frames", "picks", "drops"):
                t[k] += r[k]
            t["cpu_seconds"] += r["seconds"]
            if r["problems"]:
                failures.append(r)
                print(f"monkey: FAIL {r['scene']} seed {r['seed']}: {r['problems'][0]}", flush=True)
            fill()

    wall = time.time() - t0
    print(f"monkey: {wall:.0f} s wall on {a.jobs} worker(s)")
    print(f"{'scene':<22}{'runs':>6}{'events':>10}{'steered':>9}{'frames':>11}{'picks':>8}{'drops':>8}")
    for n, t in totals.items():
        print(f"{n:<22}{t['runs']:>6}{t['events']:>10}{t['steered']:>9}{t['frames']:>11}{t['picks']:>8}{t['drops']:>8}")
    if a.summary:
        with open(a.summary, "w") as f:
            json.dump(dict(wall_seconds=wall, jobs=a.jobs, scenes=totals, missing=missing,
                           failures=[dict(scene=r["scene"], seed=r["seed"], problems=r["problems"][:10],
                                          command=r.get("command", "")) for r in failures]), f, indent=1)
    if failures:
        print(f"monkey: {len(failures)} failing run(s); scripts, dumps and output in {os.path.join(work, 'failures')}")
        for r in failures[:20]:
            print(f"  {r['scene']} seed {r['seed']}:")
            for p in r["problems"][:8]:
                print(f"    {p}")
            if r.get("command"):
                print(f"    replay: {r['command']}")
        return 1
    print("monkey: no crash, no sanitizer report, no dump violation")
    return 0


if __name__ == "__main__":
    sys.exit(main())
