#!/usr/bin/env python3
"""Runs the fuzz targets (fuzz/): builds each one's seed corpus from content/ and the tests'
fixtures, then runs every target for a set time, in parallel, and reports inputs run, CPU time
and whatever crashed. The targets are libFuzzer programs when built with clang, else the small
mutation runner (fuzz/mutate_main.cpp); both take the same flags.

Crashing inputs are kept in OUT/artifacts/TARGET/; once mended, copy them into
tests/fuzz/TARGET/, where every run replays them first as part of the corpus.

    soak/fuzz.py --bin build/soak-fuzz/fuzz --writer build/soak-fuzz/soak/soak_store_writer --seconds 20
"""
import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

TARGETS = {  # name: max_len
    "scene_reader": 65536,
    "content": 65536,
    "touch_script": 8192,
    "store": 65536,
}


def scene_files(root):
    out = sorted(glob.glob(os.path.join(root, "content", "scenes", "*.json")))
    for p in sorted(glob.glob(os.path.join(root, "tests", "**", "*.json"), recursive=True)):
        try:
            with open(p) as f:
                d = json.load(f)
        except (ValueError, UnicodeDecodeError):
            out.append(p)  # a broken fixture is a good seed too
            continue
        if isinstance(d, dict) and "objects" in d:
            out.append(p)
    return out


def write_seed(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(p):
    with open(p, "rb") as f:
        return f.read()


def build_corpus(target, root, binary, writer, folder, env):
    os.makedirs(folder, exist_ok=True)
    n = 0
    if target == "scene_reader":
        for p in scene_files(root):
            write_seed(folder, f"seed-{n}", read(p))
            n += 1
    elif target == "content":
        # The target's own order of the folder's files: the first byte picks one.
        empty = os.path.join(folder, "..", "empty-" + target)
        os.makedirs(empty, exist_ok=True)
        e = dict(env, PH_FUZZ_LIST_FILES="1")
        listing = subprocess.run([binary, "-runs=0", empty], capture_output=True, text=True, env=e).stdout.split("\n")
        files = [f for f in listing if f.endswith(".json")]
        fixtures = {
            "scenes/": scene_files(root),
            "clips/": sorted(glob.glob(os.path.join(root, "tests", "**", "clips", "*.json"), recursive=True)),
            "sounds.json": sorted(glob.glob(os.path.join(root, "tests", "**", "sounds.json"), recursive=True)),
            "scenes.json": sorted(glob.glob(os.path.join(root, "tests", "**", "scenes.json"), recursive=True)),
        }
        for i, rel in enumerate(files):
            if i > 255:
                break
            write_seed(folder, f"seed-{n}", bytes([i]) + read(os.path.join(root, "content", rel)))
            n += 1
            for prefix, extra in fixtures.items():
                if rel.startswith(prefix) or rel == prefix:
                    for p in extra[:12]:
                        write_seed(folder, f"seed-{n}", bytes([i]) + read(p))
                        n += 1
                    fixtures[prefix] = []  # once per kind is enough
    elif target == "touch_script":
        scripts = sorted(glob.glob(os.path.join(root, "tests", "**", "*.txt"), recursive=True) +
                         glob.glob(os.path.join(root, "tests", "**", "*.touch"), recursive=True))
        for p in scripts:
            data = read(p)
            if b"cmake" in data.lower():
                continue
            # The first byte picks the frame time: "#" is the game's own 1/60 s.
            write_seed(folder, f"seed-{n}", b"# seed\n" + data)
            n += 1
        write_seed(folder, f"seed-{n}", b"#\nfinger 3 down 10 10\nfinger 3 drag 10 10 3840 -1080 0.5\nfinger 3 up\n"
                                        b"pause\nresume\nkey back\nframes 100000000\ndump a.b\n")
        n += 1
    elif target == "store":
        made = os.path.join(folder, "..", "store-seed.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(made + suffix):
                os.remove(made + suffix)
        subprocess.run([writer, "seed", made], check=True, env=env)
        data = read(made)
        write_seed(folder, f"seed-{n}", data)
        write_seed(folder, f"seed-{n + 1}", data[: len(data) // 2])  # cut short
        write_seed(folder, f"seed-{n + 2}", data[:100])  # a header alone
        write_seed(folder, f"seed-{n + 3}", b"")
        n += 4
    # Inputs that once crashed a target stay in its corpus.
    for p in sorted(glob.glob(os.path.join(root, "tests", "fuzz", target, "*"))):
        if os.path.isfile(p):
            shutil.copy(p, os.path.join(folder, "regression-" + os.path.basename(p)))
            n += 1
    return n


def run_target(target, a, env, out):
    binary = os.path.join(a.bin, "fuzz_" + target)
    seeds = os.path.join(out, "seeds", target)
    work = os.path.join(out, "corpus", target)  # grows across runs: what the fuzzer learned
    arts = os.path.join(out, "artifacts", target) + "/"
    shutil.rmtree(seeds, ignore_errors=True)
    os.makedirs(work, exist_ok=True)
    os.makedirs(arts, exist_ok=True)
    nseeds = build_corpus(target, a.root, binary, a.writer, seeds, env)
    t0 = time.time()
    procs = []
    for w in range(a.workers):
        log = open(os.path.join(out, f"{target}-{w}.log"), "w")
        cmd = [binary, f"-max_total_time={a.seconds}", f"-seed={a.seed + w}", f"-max_len={TARGETS[target]}",
               f"-artifact_prefix={arts}", "-timeout=20", "-rss_limit_mb=2560", "-print_final_stats=1", work, seeds]
        procs.append((subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT, env=env), log))
    runs, rcs, cpu = 0, [], 0.0
    for p, log in procs:
        # The CPU time the process itself used: on a loaded machine less than its wall time.
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        rcs.append(p.returncode)
        cpu += usage.ru_utime + usage.ru_stime
        log.close()
    for w in range(a.workers):
        with open(os.path.join(out, f"{target}-{w}.log"), errors="replace") as f:
            text = f.read()
        m = re.findall(r"Done (\d+) runs in (\d+) second", text)
        if m:
            runs += int(m[-1][0])
        else:
            m = re.findall(r"stat::number_of_executed_units:\s+(\d+)", text)
            runs += int(m[-1]) if m else 0
    crashes = sorted(os.path.basename(p) for p in glob.glob(arts + "*"))
    return dict(target=target, seeds=nseeds, runs=runs, workers=a.workers, seconds=time.time() - t0,
                cpu_seconds=round(cpu), exit=rcs, artifacts=crashes,
                corpus=len(os.listdir(work)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="the folder of the fuzz_* programs")
    ap.add_argument("--writer", required=True, help="soak_store_writer, to make the store's seed")
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--seconds", type=int, default=20, help="per target and worker")
    ap.add_argument("--workers", type=int, default=1, help="processes per target")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--target", action="append", choices=sorted(TARGETS))
    ap.add_argument("--out", default="soak-out/fuzz")
    ap.add_argument("--summary")
    a = ap.parse_args()
    out = os.path.abspath(a.out)
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ)
    env["LSAN_OPTIONS"] = f"suppressions={os.path.join(a.root, 'tests', 'lsan.supp')}:print_suppressions=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    targets = a.target or list(TARGETS)
    for t in targets:
        shutil.rmtree(os.path.join(out, "artifacts", t), ignore_errors=True)
    with ThreadPoolExecutor(max_workers=len(targets)) as pool:
        results = list(pool.map(lambda t: run_target(t, a, env, out), targets))
    bad = 0
    print(f"{'target':<14}{'seeds':>7}{'inputs run':>12}{'cpu s':>8}{'corpus':>8}  found")
    for r in results:
        found = ", ".join(r["artifacts"]) if r["artifacts"] else "nothing"
        if r["artifacts"] or any(rc != 0 for rc in r["exit"]):
            bad += 1
            if not r["artifacts"]:
                found = f"exit {r['exit']} (see {out}/{r['target']}-*.log)"
        print(f"{r['target']:<14}{r['seeds']:>7}{r['runs']:>12}{r['cpu_seconds']:>8}{r['corpus']:>8}  {found}")
    if a.summary:
        with open(a.summary, "w") as f:
            json.dump(results, f, indent=1)
    if bad:
        print(f"fuzz: {bad} target(s) found a fault; inputs in {out}/artifacts/, output in {out}/*.log")
        return 1
    print("fuzz: no crash")
    return 0


if __name__ == "__main__":
    sys.exit(main())
