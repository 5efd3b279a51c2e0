#!/usr/bin/python3
"""Draws lines of text with FreeType through Pillow, a renderer the recognition rules were not tuned on.

Usage: pillow_line.py TEXT LATIN CHINESE PIXELS INK GROUND smooth|aliased OUT.png
Each character is drawn in the Latin family when it has the glyph, else in the Chinese one; lines
(split at newlines) a line and a half apart, on a margin of half the size.
"""
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont


def font(family, pixels):
    found = subprocess.run(['fc-match', '-f', '%{file}\n%{index}', family], capture_output=True, text=True,
                           check=True).stdout.split('\n')
    return ImageFont.truetype(found[0], pixels, index=int(found[1] or 0))


def runs(line, latin, chinese):
    """The line in runs of one font each."""
    out = []
    for c in line:
        has = c == ' ' or latin.getmask(c).getbbox() is not None and ord(c) < 0x2E80
        f = latin if has else chinese
        if out and out[-1][1] is f:
            out[-1][0] += c
        else:
            out.append([c, f])
    return out


def main():
    text, latin_family, chinese_family, pixels, ink, ground, mode, out = sys.argv[1:]
    pixels = int(pixels)
    latin, chinese = font(latin_family, pixels), font(chinese_family, pixels)
    lines = text.split('\n')
    step = pixels * 3 // 2
    pad = pixels // 2
    width = max(sum(f.getlength(r) for r, f in runs(line, latin, chinese)) for line in lines)
    image = Image.new('RGB', (int(width) + 2 * pad + 1, len(lines) * step + 2 * pad), ground)
    draw = ImageDraw.Draw(image)
    draw.fontmode = '1' if mode == 'aliased' else 'L'
    for i, line in enumerate(lines):
        x = pad
        for run, f in runs(line, latin, chinese):
            # One baseline for both fonts: each run's ascender above it.
            draw.text((x, pad + i * step + pixels), run, font=f, fill=ink, anchor='ls')
            x += f.getlength(run)
    image.save(out)


if __name__ == '__main__':
    main()
