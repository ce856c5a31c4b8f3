#!/usr/bin/env python3
"""The settings store's kill test: a writer that stores a setting on every tap is killed with
SIGKILL at random moments, again and again on one file; after each kill the file must pass
SQLite's integrity check (on a copy, with its write-ahead log), open as the game opens it (on
disk, nothing moved aside as damaged, writable) and hold the last acknowledged count or the one
after it (the write under way when the kill came).

A share of the kills are of the game itself: `playhouse run` on sound_test tapping the music
button, which stores the setting on every tap; its file must pass the same checks (without an
acknowledged count: the game prints none).

The same for "keep the house": a writer that saves a room of the game on every tap (its lamp
switched, its cup moved to the tap's number) is killed the same way; after each kill the file
passes the same checks and the room opens put back to the last acknowledged tap or the one after
it, whole (the lamp agrees with the cup), with no warning that the save does not fit.

    soak/kill.py --writer build/soak-fuzz/soak/soak_store_writer --playhouse build/asan/playhouse --kills 50 \
        --house-writer build/soak-fuzz/soak/soak_house_writer --house-kills 20
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

MUSIC_TAPS = "wait 0.3\n" + "tap 1760 950\nwait 0.05\n" * 2000


def integrity(path):
    """PRAGMA integrity_check on a copy of the file and its log: the original stays as the kill left it."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "copy.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                shutil.copy(path + suffix, copy + suffix)
        if not os.path.exists(copy):
            return "missing"
        try:
            con = sqlite3.connect(copy)
            rows = con.execute("PRAGMA integrity_check").fetchall()
            con.close()
        except sqlite3.Error as e:
            return f"sqlite: {e}"
        return "ok" if rows == [("ok",)] else "; ".join(r[0] for r in rows)


def check(writer, path):
    p = subprocess.run([writer, "check", path], capture_output=True, text=True, timeout=60)
    if p.returncode != 0:
        return None, f"check exited {p.returncode}: {p.stderr.strip()}"
    return json.loads(p.stdout), ""


def kill_after(cmd, delay, env=None):
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    time.sleep(delay)
    proc.send_signal(signal.SIGKILL)
    out, _ = proc.communicate()
    return proc.returncode, out.decode("ascii", "replace")


def house_kills(a, rng, out, env, faults):
    """Kills of the keep-the-house writer on one settings file; returns the figures."""
    db = os.path.join(out, "house", "settings.db")
    os.makedirs(os.path.dirname(db), exist_ok=True)
    room = os.path.abspath(a.house_room)
    last, acked_total, under_way = 0, 0, 0
    for k in range(a.house_kills):
        delay = rng.choice([rng.uniform(0.0, 0.05), rng.uniform(0.05, 0.4)])
        rc, text = kill_after([a.house_writer, "write", db, room], delay, env)
        acks = [int(line.split()[1]) for line in text.splitlines() if line.startswith("ack ")]
        if acks:
            last = acks[-1]
            acked_total += len(acks)
        problems = []
        if rc != -signal.SIGKILL:
            problems.append(f"the writer ended on its own ({rc}) before the kill")
        elif not os.path.exists(db):
            continue  # killed before the store made its file: nothing to check yet
        ic = integrity(db) if os.path.exists(db) else "missing"
        if ic != "ok":
            problems.append(f"integrity check: {ic}")
        p = subprocess.run([a.house_writer, "check", db, room], capture_output=True, text=True, timeout=60, env=env)
        if p.returncode != 0:
            problems.append(f"check exited {p.returncode}: {p.stderr.strip()}")
        else:
            got = json.loads(p.stdout)
            if got["misfit"] or not got["consistent"]:
                problems.append(f"the room did not open whole: {got}")
            elif last == 0 and not got["restored"]:
                pass  # killed before the first save
            elif got["taps"] not in (last, last + 1):
                problems.append(f"the room holds tap {got['taps']}, the last acknowledged was {last}")
            elif got["taps"] == last + 1:
                under_way += 1
            if got["restored"]:
                last = max(last, got["taps"])
        if problems:
            keep = os.path.join(out, f"house-fault-{k}")
            os.makedirs(keep)
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(db + suffix):
                    shutil.copy(db + suffix, keep)
            faults.append(dict(kill=k, house=True, delay=delay, problems=problems))
            print(f"house kill {k}: FAULT {problems}", flush=True)
            for suffix in ("", "-wal", "-shm", ".damaged-1"):
                if os.path.exists(db + suffix):
                    os.remove(db + suffix)
            last = 0
    return dict(kills=a.house_kills, acknowledged=acked_total, final_tap=last, under_way=under_way)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--writer", required=True, help="soak_store_writer")
    ap.add_argument("--playhouse", help="the playhouse program, for the kills of the game itself")
    ap.add_argument("--kills", type=int, default=50)
    ap.add_argument("--game-share", type=float, default=0.2, help="share of the kills that hit playhouse run")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default="soak-out/kill")
    ap.add_argument("--summary")
    ap.add_argument("--house-writer", help="soak_house_writer, for the kills of keep the house")
    ap.add_argument("--house-room", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                                        "house", "fixtures", "kept_room.json"))
    ap.add_argument("--house-kills", type=int, default=20)
    a = ap.parse_args()

    rng = random.Random(a.seed)
    out = os.path.abspath(a.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    db = os.path.join(out, "settings.db")
    game_db = os.path.join(out, "game", "settings.db")
    script = os.path.join(out, "music_taps.touch")
    with open(script, "w") as f:
        f.write(MUSIC_TAPS)
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0"  # a killed process reports nothing anyway
    env.setdefault("SDL_AUDIODRIVER", "dummy")

    faults, writer_kills, game_kills, acked_total, under_way = [], 0, 0, 0, 0
    last = 0
    t0 = time.time()
    for k in range(a.kills):
        game = a.playhouse and rng.random() < a.game_share
        # Most kills come early in a run (opening, the first writes), the rest anywhere in a burst.
        delay = rng.choice([rng.uniform(0.0, 0.03), rng.uniform(0.0, 0.3)])
        if game:
            game_kills += 1
            rc, _ = kill_after([a.playhouse, "run", "--scene", "sound_test", "--script", script, "--frames", "0",
                                "--prefs", game_db], delay + 0.1, env)
            path = game_db
        else:
            writer_kills += 1
            rc, text = kill_after([a.writer, "write", db], delay, env)
            acks = [int(line.split()[1]) for line in text.splitlines() if line.startswith("ack ")]
            if acks:
                last = acks[-1]
                acked_total += len(acks)
            path = db
        if not os.path.exists(path):
            continue  # killed before the store made its file: nothing to check yet
        problems = []
        if rc != -signal.SIGKILL:
            problems.append(f"the process ended on its own ({rc}) before the kill")
        ic = integrity(path)
        if ic != "ok":
            problems.append(f"integrity check: {ic}")
        got, err = check(a.writer, path)
        if got is None:
            problems.append(err)
        else:
            if not got["onDisk"] or got["damaged"] or not got["writable"]:
                problems.append(f"the store did not open the file cleanly: {got}")
            if not game:
                if got["taps"] not in (last, last + 1) and not (last == 0 and got["taps"] == -1):
                    problems.append(f"holds taps={got['taps']}, the last acknowledged was {last}")
                elif got["taps"] == last + 1:
                    under_way += 1
                last = max(last, got["taps"])
        if problems:
            keep = os.path.join(out, f"fault-{k}")
            os.makedirs(keep)
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(path + suffix):
                    shutil.copy(path + suffix, keep)
            faults.append(dict(kill=k, game=bool(game), delay=delay, problems=problems))
            print(f"kill {k}: FAULT {problems}", flush=True)
            for suffix in ("", "-wal", "-shm", ".damaged-1"):  # start the next kill from a sound file
                if os.path.exists(path + suffix):
                    os.remove(path + suffix)
            if not game:
                last = 0
    house = house_kills(a, rng, out, env, faults) if a.house_writer else {}
    took = time.time() - t0
    if house:
        print(f"kill: keep the house: {house['kills']} kills, {house['acknowledged']} acknowledged saves, the final "
              f"tap {house['final_tap']}, {house['under_way']} kill(s) found the save under way on disk")
    print(f"kill: {writer_kills + game_kills} kills ({writer_kills} of the writer, {game_kills} of playhouse run) in "
          f"{took:.0f} s; {acked_total} acknowledged writes, the final count {last}, {under_way} kill(s) found the "
          f"write under way on disk; {len(faults)} fault(s)")
    if a.summary:
        with open(a.summary, "w") as f:
            json.dump(dict(kills=writer_kills + game_kills, writer_kills=writer_kills, game_kills=game_kills,
                           acknowledged=acked_total, final_count=last, under_way=under_way, seconds=took,
                           house=house, faults=faults), f, indent=1)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
