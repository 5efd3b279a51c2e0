#!/usr/bin/python3
"""Draws a chat window with Tk on the X display named by DISPLAY, grabs it from the screen and writes
its ground truth, taken from the toolkit's own geometry.

Usage: tk_chat.py LAYOUT THEME SHAPE VARIANT SMOOTHING HINTING OUT.png OUT.json
  LAYOUT     desktop-one (one-to-one, 960 x 784), desktop-group (names above bubbles, 960 x 784) or
             phone-group (1170 x 2532, three pixels a point, status bar)
  THEME      light or dark
  SHAPE      round, square or rounded (the avatars' outline)
  VARIANT    a number: other people, sentences, sizes and pictures
  SMOOTHING  grey or rgb (sub-pixel), HINTING slight or full: set as Xft resources before Tk starts

The truth (JSON): avatars, names (text and box), the title, and what must be left alone: messages,
timestamps and photos. Boxes are [x, y, width, height] in window pixels; the window stands at the
screen's top-left corner (no window manager).
"""
import io
import json
import os
import random
import subprocess
import sys

PEOPLE = ['林晓', '夏天', '王建国', 'Alice Chen', '张伟', '陈静', 'Mike', '赵敏', '李雷', 'Sophie']
SENTENCES = [
    '今天下午的会议改到三点了', '好的，收到', '这个版本的接口文档在哪里？', 'Sounds good to me!',
    '我晚点把截图发群里', '周末一起去爬山吗', '谢谢大家的帮助', '已经修好了，麻烦再试一下',
    'Let me check the logs first', '明天见', '代码评审我来做吧', '那我们就这么定了',
    '服务器又重启了一次', 'OK, see you tomorrow', '这个问题我之前也遇到过',
]
GROUP_TITLES = ['前端技术交流 (236)', '周末徒步小分队 (8)', '产品设计讨论组', 'Project Aurora (12)']
NAME_COLOURS = ['#d0542f', '#2f7bd0', '#8e44ad', '#1f9d55', '#c27c0e', '#c0392b']


def font_file(family, bold=False):
    found = subprocess.run(['fc-match', '-f', '%{file}\n%{index}', family + (':bold' if bold else '')],
                           capture_output=True, text=True, check=True).stdout.split('\n')
    return found[0], int(found[1] or 0)


def avatar_image(size, person, shape, style, ground, seed):
    """A profile picture on the page's ground: a portrait, an initial or a pattern, in its outline."""
    from PIL import Image, ImageDraw, ImageFont
    rnd = random.Random(seed * 97 + person)
    big = size * 4
    hue = [(90, 140, 200), (220, 160, 120), (150, 110, 190), (110, 180, 140), (230, 200, 110), (200, 100, 120)]
    base = hue[person % len(hue)]
    pic = Image.new('RGB', (big, big), base)
    d = ImageDraw.Draw(pic)
    if style == 'portrait':
        for y in range(big):  # a soft backdrop, lighter at the top
            t = y / big
            d.line([(0, y), (big, y)], fill=tuple(int(c * (1.1 - 0.3 * t)) if c * 1.1 < 255 else 250 for c in base))
        skin = (rnd.randint(200, 240), rnd.randint(160, 200), rnd.randint(130, 170))
        cloth = tuple(rnd.randint(20, 120) for _ in range(3))
        d.ellipse([big * 0.12, big * 0.66, big * 0.88, big * 1.3], fill=cloth)
        d.ellipse([big * 0.31, big * 0.18, big * 0.69, big * 0.62], fill=skin)
        d.chord([big * 0.29, big * 0.12, big * 0.71, big * 0.5], 180, 360, fill=tuple(rnd.randint(10, 70) for _ in range(3)))
    elif style == 'initials':
        path, index = font_file('Noto Sans CJK SC', True)
        f = ImageFont.truetype(path, int(big * 0.46), index=index)
        letter = PEOPLE[person % len(PEOPLE)][0]
        box = d.textbbox((0, 0), letter, font=f)
        d.text(((big - box[2] - box[0]) / 2, (big - box[3] - box[1]) / 2), letter, font=f, fill=(255, 255, 255))
    else:
        other = tuple(max(0, c - 80) for c in base)
        step = big // rnd.choice([4, 5, 6])
        kind = rnd.choice(['checks', 'stripes', 'triangles'])
        for i in range(0, big, step):
            for j in range(0, big, step):
                if kind == 'checks' and (i // step + j // step) % 2:
                    d.rectangle([i, j, i + step, j + step], fill=other)
                elif kind == 'stripes' and (i // step) % 2:
                    d.rectangle([i, 0, i + step, big], fill=other)
                elif kind == 'triangles':
                    d.polygon([(i, j + step), (i + step / 2, j), (i + step, j + step)], fill=other)
    mask = Image.new('L', (big, big), 0)
    m = ImageDraw.Draw(mask)
    if shape == 'round':
        m.ellipse([0, 0, big - 1, big - 1], fill=255)
    elif shape == 'rounded':
        m.rounded_rectangle([0, 0, big - 1, big - 1], radius=big * 0.2, fill=255)
    else:
        m.rectangle([0, 0, big - 1, big - 1], fill=255)
    out = Image.new('RGB', (big, big), ground)
    out.paste(pic, (0, 0), mask)
    return out.resize((size, size), Image.LANCZOS)


def photo_image(width, height, seed):
    """A photo sent in the chat: sky, hills and a row of lit windows."""
    from PIL import Image, ImageDraw
    rnd = random.Random(seed)
    img = Image.new('RGB', (width, height))
    d = ImageDraw.Draw(img)
    top = (rnd.randint(40, 120), rnd.randint(90, 160), rnd.randint(170, 240))
    for y in range(height):
        t = y / height
        d.line([(0, y), (width, y)], fill=tuple(int(c + (240 - c) * t * 0.7) for c in top))
    for _ in range(3):
        x = rnd.randint(-width // 3, width)
        d.ellipse([x, height * 0.5, x + width * 0.8, height * 1.5], fill=(rnd.randint(40, 90), rnd.randint(100, 150), 60))
    x = rnd.randint(0, width // 2)
    d.rectangle([x, height * 0.35, x + width * 0.3, height], fill=(70, 70, 85))
    for wy in range(int(height * 0.4), height - 6, max(6, height // 12)):
        for wx in range(x + 4, int(x + width * 0.3) - 4, max(6, width // 25)):
            if rnd.random() < 0.6:
                d.rectangle([wx, wy, wx + 2 + width // 80, wy + 2 + height // 60], fill=(250, 220, 120))
    # A camera's grain: no two neighbouring pixels of a photo are quite alike.
    noise = Image.effect_noise((width, height), 24).convert('RGB')
    return Image.blend(img, Image.eval(noise, lambda v: v), 0.12)


def to_photo(img):
    import tkinter as tk
    data = io.BytesIO()
    img.save(data, 'PNG')
    return tk.PhotoImage(data=data.getvalue())


def rounded(canvas, x0, y0, x1, y1, r, fill):
    pts = [x0 + r, y0, x1 - r, y0, x1, y0, x1, y0 + r, x1, y1 - r, x1, y1, x1 - r, y1, x0 + r, y1, x0, y1,
           x0, y1 - r, x0, y0 + r, x0, y0]
    return canvas.create_polygon(pts, smooth=True, fill=fill, outline='')


def draw(layout, theme, shape, variant, out_png, out_json):
    import tkinter as tk
    rnd = random.Random(variant * 7919 + len(layout) * 31 + (theme == 'dark'))
    dark = theme == 'dark'
    phone = layout.startswith('phone')
    group = layout.endswith('group')
    u = 3 if phone else 1  # pixels a point
    W, H = (1170, 2532) if phone else (960, 784)
    page = '#111111' if dark else ('#ededed' if phone else '#f5f5f5')
    bar = '#1b1b1b' if dark else '#f7f7f7'
    ink = '#e6e6e6' if dark else '#191919'
    bubble = '#2c2c2c' if dark else '#ffffff'
    own = '#3eb575' if dark else '#95ec69'
    own_ink = '#111111' if not dark else '#f0f0f0'
    grey = '#7f7f7f' if dark else '#8c8c8c'
    family = 'Noto Sans CJK SC'
    text_px = int((17 if phone else 14) * u) + variant % 2
    name_px = int((13 if phone else 12) * u)
    av = int((40 if phone else 36) * u + (variant % 3 - 1) * 2 * u)
    styles = ['portrait', 'initials', 'pattern']

    root = tk.Tk()
    root.geometry('%dx%d+0+0' % (W, H))
    root.title('korvane-chat')
    c = tk.Canvas(root, width=W, height=H, background=page, highlightthickness=0, borderwidth=0)
    c.pack()
    keep = []
    truth = {'avatars': [], 'names': [], 'title': None, 'messages': [], 'timestamps': [], 'photos': [], 'emoji': []}

    def box(item):
        x0, y0, x1, y1 = c.bbox(item)
        return [x0, y0, x1 - x0, y1 - y0]

    # Status bar (phone) and the header with the conversation's title.
    top = 0
    if phone:
        c.create_rectangle(0, 0, W, 47 * u, fill=bar, outline='')
        c.create_text(30 * u, 24 * u, text='9:41', font=(family, -16 * u, 'bold'), fill=ink, anchor='w')
        for i in range(4):
            c.create_rectangle(W - 96 * u + i * 5 * u, 28 * u - (i + 1) * 3 * u, W - 93 * u + i * 5 * u, 28 * u,
                               fill=ink, outline='')
        c.create_rectangle(W - 56 * u, 18 * u, W - 30 * u, 30 * u, outline=ink, width=u)
        c.create_rectangle(W - 54 * u, 20 * u, W - 38 * u, 28 * u, fill=ink, outline='')
        top = 47 * u
    head = 44 * u if phone else 56
    c.create_rectangle(0, top, W, top + head, fill=bar, outline='')
    c.create_line(0, top + head, W, top + head, fill='#2a2a2a' if dark else '#dddddd')
    if group:
        title = GROUP_TITLES[variant % len(GROUP_TITLES)]
    else:
        title = PEOPLE[(variant + 1) % len(PEOPLE)]
    t = c.create_text(W / 2, top + head / 2, text=title, font=(family, -(17 if phone else 16) * u, 'bold'), fill=ink)
    truth['title'] = {'text': title, 'rect': box(t)}
    if phone:
        c.create_line(22 * u, top + head / 2 - 9 * u, 13 * u, top + head / 2, 22 * u, top + head / 2 + 9 * u,
                      fill=ink, width=2 * u)
        for i in range(3):
            x = W - 40 * u + i * 8 * u
            c.create_oval(x, top + head / 2 - 2 * u, x + 4 * u, top + head / 2 + 2 * u, fill=ink, outline='')
    y = top + head + 16 * u
    bottom = H - (56 if not phone else 90) * u
    c.create_rectangle(0, bottom, W, H, fill=bar, outline='')
    c.create_line(0, bottom, W, bottom, fill='#2a2a2a' if dark else '#dddddd')
    rounded(c, 16 * u, bottom + 10 * u, W - 60 * u, bottom + 46 * u, 8 * u, bubble)

    people = rnd.sample(range(len(PEOPLE)), 4)
    me = people[0]
    index = 0
    while True:
        if index % 3 == 0:
            stamp = '星期%s %d:%02d' % ('一二三四五六日'[rnd.randrange(7)], rnd.randint(8, 22), rnd.randrange(60))
            if y + 40 * u > bottom:
                break
            s = c.create_text(W / 2, y + 8 * u, text=stamp, font=(family, -12 * u), fill=grey)
            truth['timestamps'].append(box(s))
            y += 30 * u
        mine = rnd.random() < 0.3
        person = me if mine else rnd.choice(people[1:])
        photo = rnd.random() < 0.18
        words = rnd.choice(SENTENCES)
        if rnd.random() < 0.25:
            words = words + '，' + rnd.choice(SENTENCES)
        name_h = name_px + 8 * u if (group and not mine) else 0
        ax = W - 20 * u - av if mine else 20 * u
        # Sizes first, to know whether the message fits.
        limit = int(W * 0.55)
        if photo:
            pw, ph = int(rnd.randint(150, 200) * u), int(rnd.randint(100, 140) * u)
            needed = name_h + ph
        else:
            probe = c.create_text(0, 0, text=words, font=(family, -text_px), width=limit, anchor='nw')
            bw, bh = box(probe)[2], box(probe)[3]
            c.delete(probe)
            needed = name_h + bh + 20 * u
        if y + max(needed, av) + 16 * u > bottom:
            break
        img = avatar_image(av, person, shape, styles[(person + variant) % 3], page, variant)
        pic = to_photo(img)
        keep.append(pic)
        c.create_image(ax, y, image=pic, anchor='nw')
        truth['avatars'].append([ax, y, av, av])
        bx = ax - 10 * u if mine else ax + av + 10 * u
        by = y
        if name_h:
            n = c.create_text(bx, y, text=PEOPLE[person], font=(family, -name_px),
                              fill=NAME_COLOURS[person % len(NAME_COLOURS)] if not phone else grey, anchor='nw')
            truth['names'].append({'text': PEOPLE[person], 'rect': box(n)})
            by = y + name_h
        if photo:
            im = photo_image(pw, ph, variant * 100 + index)
            pp = to_photo(im)
            keep.append(pp)
            px = bx - pw if mine else bx
            c.create_image(px, by, image=pp, anchor='nw')
            truth['photos'].append([px, by, pw, ph])
            height = name_h + ph
        else:
            pad_x, pad_y = 12 * u, 10 * u
            x0 = bx - bw - 2 * pad_x if mine else bx
            rounded(c, x0, by, x0 + bw + 2 * pad_x, by + bh + 2 * pad_y, 6 * u, own if mine else bubble)
            m = c.create_text(x0 + pad_x, by + pad_y, text=words, font=(family, -text_px), width=limit,
                              anchor='nw', fill=own_ink if mine else ink)
            truth['messages'].append(box(m))
            height = name_h + bh + 2 * pad_y
        y += max(height, av) + 16 * u
        index += 1

    while not root.winfo_viewable():
        root.update()
    # The screen once two grabs agree: the window is mapped and drawn.
    from PIL import ImageGrab
    previous = None
    for _ in range(100):
        root.update()
        now = ImageGrab.grab(bbox=(0, 0, W, H))
        if previous is not None and now.tobytes() == previous.tobytes():
            break
        previous = now
    now.save(out_png + '.tmp.png')
    os.replace(out_png + '.tmp.png', out_png)
    with open(out_json, 'w') as f:
        json.dump(truth, f, ensure_ascii=False)
    root.destroy()


def main():
    if len(sys.argv) == 10 and sys.argv[1] == '--draw':
        layout, theme, shape, variant, out_png, out_json = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), \
            sys.argv[8], sys.argv[9]
        draw(layout, theme, shape, variant, out_png, out_json)
        return
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    smoothing, hinting = sys.argv[5], sys.argv[6]
    # Tk takes the Xft settings when it opens the display: set them first.
    resources = 'Xft.antialias: 1\nXft.hinting: 1\nXft.hintstyle: %s\nXft.rgba: %s\nXft.lcdfilter: lcddefault\n' % (
        'hintfull' if hinting == 'full' else 'hintslight', 'rgb' if smoothing == 'rgb' else 'none')
    # Xvfb forgets the resources when its last client leaves: one stays connected meanwhile (its
    # first line of output says it is).
    holder = subprocess.Popen(['xprop', '-root', '-spy'], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        holder.stdout.readline()
        subprocess.run(['xrdb', '-merge'], input=resources, text=True, check=True)
        subprocess.run([sys.executable, __file__, '--draw'] + sys.argv[1:], check=True)
    finally:
        holder.kill()
        holder.wait()


if __name__ == '__main__':
    main()
