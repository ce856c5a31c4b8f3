#!/usr/bin/env python3
"""Draws content/pictures/music_off.png: the music note of the colour emoji font under a red
"no" sign, the way the font draws its own muted speaker, so the music switch's off state reads as
"music off" next to the sound switch's 🔇.

The game's own headless renderer draws the two glyphs twice, on black and on white; the two
shots give each pixel's colour and coverage exactly, so the picture keeps the font's soft edges
on any button.

    scripts/icons/music_off.py build/ci/playhouse
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZE = 256  # pixels; one world unit is the shot's height
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
OUT = os.path.join(CONTENT, "pictures", "music_off.png")


def scene(background):
    def sprite(name, emoji, size, order):
        return {"name": name, "components": [
            {"type": "Sprite", "picture": {"emoji": emoji, "size": size}, "sortingOrder": order}]}
    return {"name": "music_off_icon", "objects": [
        {"name": "camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.5, "background": background}]},
        sprite("note", "🎵", 0.6, 0),
        sprite("no", "🚫", 0.98, 1)]}


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w, h, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            w, h, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and kind in (2, 6) and interlace == 0, "plain 8-bit RGB(A) only"
        elif tag == b"IDAT":
            idat += body
    bpp = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xffffffff)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(png)


def shoot(playhouse, folder, name, background):
    scene_file = os.path.join(folder, name + ".json")
    with open(scene_file, "w", encoding="utf-8") as f:
        json.dump(scene(background), f, ensure_ascii=False)
    script = os.path.join(folder, name + ".txt")
    with open(script, "w") as f:
        f.write("shot %s\n" % name)
    subprocess.run([playhouse, "run", "--content", CONTENT, "--scene", scene_file, "--script", script,
                    "--screen", "%dx%d" % (SIZE, SIZE), "--shots", folder,
                    "--prefs", os.path.join(folder, "prefs.db"), "--offline"], check=True)
    return read_png(os.path.join(folder, name + ".png"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        black = shoot(sys.argv[1], folder, "on_black", [0, 0, 0, 1])
        white = shoot(sys.argv[1], folder, "on_white", [1, 1, 1, 1])
    rows = []
    for rb, rw in zip(black, white):
        row = []
        for b, w in zip(rb, rw):
            # On black a pixel shows colour * a, on white colour * a + (1 - a).
            a = 255 - sum(wc - bc for wc, bc in zip(w, b)) / 3.0
            a = max(0.0, min(255.0, a))
            if a < 1:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(min(255, round(bc * 255.0 / a)) for bc in b) + (round(a),))
        rows.append(row)
    write_png(OUT, rows)
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
