#!/usr/bin/python3
"""Compiles a glyph font from its manifest and SVG sources into TrueType.

usage: build_glyph_font.py MANIFEST SVGDIR OUTPUT FAMILY [--cursor]

The manifest has one glyph a line: code (U+XXXX), SVG file, advance in grid
units, role ("...; hotspot X Y" for cursors). An SVG draws on a 16 x 16 grid
(64 font units a cell, 1024 an em): paths (M L H V C Q Z, absolute and
relative), circles and rectangles, filled, or stroked with round ends when
fill="none". Text glyphs sit with grid row 14 on the baseline; a cursor's hot
spot lands one pixel (one cell) below the glyph origin.
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

import fontforge

UNIT = 64
EM = 1024
ASCENT = 896


def tokens(d):
    return re.findall(r'[MmLlHhVvCcQqZz]|-?(?:\d+\.?\d*|\.\d+)(?:e-?\d+)?', d)


def path_contours(d):
    """Contours of a path as lists of segments in grid units: ('L', p) or ('C', c1, c2, p)."""
    out, cur, start, pos = [], None, (0.0, 0.0), (0.0, 0.0)
    toks, i, cmd = tokens(d), 0, None

    def num():
        nonlocal i
        v = float(toks[i])
        i += 1
        return v

    while i < len(toks):
        if re.match(r'[A-Za-z]', toks[i]):
            cmd = toks[i]
            i += 1
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = pos if rel else (0.0, 0.0)
        if c == 'Z':
            if cur:
                cur['closed'] = True
                out.append(cur)
                cur = None
            pos = start
            continue
        if c == 'M':
            if cur:
                out.append(cur)
            pos = (ox + num(), oy + num())
            start = pos
            cur = {'start': pos, 'segs': [], 'closed': False}
            cmd = 'l' if rel else 'L'
        elif c == 'L':
            pos = (ox + num(), oy + num())
            cur['segs'].append(('L', pos))
        elif c == 'H':
            pos = ((pos[0] if rel else 0) + num(), pos[1])
            cur['segs'].append(('L', pos))
        elif c == 'V':
            pos = (pos[0], (pos[1] if rel else 0) + num())
            cur['segs'].append(('L', pos))
        elif c == 'C':
            c1 = (ox + num(), oy + num())
            c2 = (ox + num(), oy + num())
            pos = (ox + num(), oy + num())
            cur['segs'].append(('C', c1, c2, pos))
        elif c == 'Q':
            q = (ox + num(), oy + num())
            p = (ox + num(), oy + num())
            c1 = (pos[0] + 2 / 3 * (q[0] - pos[0]), pos[1] + 2 / 3 * (q[1] - pos[1]))
            c2 = (p[0] + 2 / 3 * (q[0] - p[0]), p[1] + 2 / 3 * (q[1] - p[1]))
            pos = p
            cur['segs'].append(('C', c1, c2, p))
        else:
            raise ValueError('unsupported path command ' + cmd)
    if cur:
        out.append(cur)
    return out


def circle(cx, cy, r):
    k = 0.5522847498 * r
    pts = [(cx + r, cy), (cx, cy + r), (cx - r, cy), (cx, cy - r)]
    segs = []
    for n in range(4):
        a, b = pts[n], pts[(n + 1) % 4]
        da = (b[0] - cx, b[1] - cy)
        ta = (-(a[1] - cy) / r * k, (a[0] - cx) / r * k)
        tb = (-(b[1] - cy) / r * k, (b[0] - cx) / r * k)
        segs.append(('C', (a[0] + ta[0], a[1] + ta[1]), (b[0] - tb[0], b[1] - tb[1]), b))
        del da
    return {'start': pts[0], 'segs': segs, 'closed': True}


def rect(x, y, w, h):
    return {'start': (x, y), 'segs': [('L', (x + w, y)), ('L', (x + w, y + h)), ('L', (x, y + h))], 'closed': True}


def make_contour(c, tr):
    ct = fontforge.contour()
    ct.is_quadratic = False
    ct.moveTo(*tr(c['start']))
    for s in c['segs']:
        if s[0] == 'L':
            ct.lineTo(*tr(s[1]))
        else:
            ct.cubicTo(tr(s[1]), tr(s[2]), tr(s[3]))
    ct.closed = c['closed']
    return ct


def draw_svg(glyph, path, tr):
    root = ET.parse(path).getroot()
    layer = fontforge.layer()
    layer.is_quadratic = False
    for el in root.iter():
        tag = el.tag.split('}')[-1]
        if tag == 'path':
            contours = path_contours(el.get('d'))
        elif tag == 'circle':
            contours = [circle(float(el.get('cx')), float(el.get('cy')), float(el.get('r')))]
        elif tag == 'rect':
            contours = [rect(*(float(el.get(k)) for k in ('x', 'y', 'width', 'height')))]
        else:
            continue
        part = fontforge.layer()
        part.is_quadratic = False
        for c in contours:
            part += make_contour(c, tr)
        if el.get('fill') == 'none':
            width = float(el.get('stroke-width', '1')) * UNIT
            part.stroke('circular', width, 'round', 'round')
        layer += part
    # FreeType fills TrueType outlines by the non-zero rule: overlapping
    # shapes need no merging, only a consistent direction.
    glyph.foreground = layer
    glyph.correctDirection()
    glyph.round()


def main():
    manifest, svgdir, output, family = sys.argv[1:5]
    cursor = '--cursor' in sys.argv[5:]
    font = fontforge.font()
    font.encoding = 'UnicodeFull'
    font.em = EM
    font.ascent = ASCENT
    font.descent = EM - ASCENT
    font.fontname = family
    font.familyname = family
    font.fullname = family
    font.version = '1.0'
    font.copyright = 'Glyph font of the Orbit Controller project'
    font.os2_version = 4
    font.os2_xheight = 512
    font.os2_capheight = 768
    for line in open(manifest, encoding='utf-8'):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        code, svg, advance, role = line.split('\t')
        code = int(code[2:], 16)
        if cursor:
            m = re.search(r'hotspot (\S+) (\S+)', role)
            hx, hy = float(m.group(1)), float(m.group(2))
            tr = lambda p, hx=hx, hy=hy: ((p[0] - hx) * UNIT, -(p[1] - hy + 1) * UNIT)
        else:
            tr = lambda p: (p[0] * UNIT, (14 - p[1]) * UNIT)
        g = font.createChar(code, 'uni%04X' % code)
        draw_svg(g, svgdir + '/' + svg, tr)
        g.width = int(float(advance) * UNIT)
    font.generate(output, flags=('opentype', 'omit-instructions', 'no-hints'))


main()
