#!/usr/bin/env python3
"""The difficulty curve of the level collection as an SVG: the greedy and the random bot's win rate
against the level number, read from the table in docs/levels.md (written by level_table.py).

    tools/sim/level_plot.py docs/levels.md docs/levels-curve.svg

Episodes of fifteen levels are marked by dashed lines, hard levels by a red ring on the greedy bot's
point, and the targets by thin lines: above 90% for the first ten levels, never below 10%.
"""
import sys
from html import escape

EPISODE = 15
GREEDY_FIRST_TEN = 0.90
GREEDY_FLOOR = 0.10


def read_rows(path):
    """The rows of the first level table in a Markdown file, each a dict from column name to text."""
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line.startswith("|"):
                if rows:
                    break
                header = None
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if header is None:
                header = cells
            elif "Level" in header and not set(cells[0]) <= set("-:"):
                rows.append(dict(zip(header, cells)))
    return rows


def read_table(path):
    """The curve's points: dicts with level, hard, greedy and random (win rates 0-1)."""
    return [{"level": int(r["Level"]), "hard": "hard" in r["Board"],
             "greedy": float(r["Greedy wins"].rstrip("%")) / 100,
             "random": float(r["Random wins"].rstrip("%")) / 100} for r in read_rows(path)]


def svg(rows):
    width, height = 960, 460
    left, right, top, bottom = 64, 24, 48, 76
    n = max(r["level"] for r in rows)
    plot_w, plot_h = width - left - right, height - top - bottom

    def x(level):
        return left + (level - 0.5) / n * plot_w

    def y(rate):
        return top + (1 - rate) * plot_h

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif" font-size="13">',
           f'<rect width="{width}" height="{height}" fill="#fffdf8"/>',
           f'<text x="{width / 2}" y="24" text-anchor="middle" font-size="16" fill="#3a2a2a">'
           'Win rate by level: greedy and random bot</text>']
    for pct in range(0, 101, 20):
        yy = y(pct / 100)
        out.append(f'<line x1="{left}" y1="{yy:.1f}" x2="{width - right}" y2="{yy:.1f}" stroke="#e8e0d8"/>')
        out.append(f'<text x="{left - 8}" y="{yy + 4:.1f}" text-anchor="end" fill="#5a4a4a">{pct}%</text>')
    for level in range(1, n + 1):
        if level == 1 or level % 5 == 0:
            out.append(f'<text x="{x(level):.1f}" y="{height - bottom + 18}" text-anchor="middle" '
                       f'fill="#5a4a4a">{level}</text>')
    out.append(f'<text x="{left + plot_w / 2}" y="{height - bottom + 38}" text-anchor="middle" '
               'fill="#3a2a2a">level</text>')
    # Episode boundaries and names.
    for first in range(1, n + 1, EPISODE):
        last = min(n, first + EPISODE - 1)
        if first > 1:
            xx = left + (first - 1) / n * plot_w
            out.append(f'<line x1="{xx:.1f}" y1="{top}" x2="{xx:.1f}" y2="{top + plot_h}" '
                       'stroke="#8a7a9a" stroke-dasharray="5,4"/>')
        mid = left + ((first - 1) + (last - first + 1) / 2) / n * plot_w
        out.append(f'<text x="{mid:.1f}" y="{top - 8}" text-anchor="middle" fill="#6a5a7a">'
                   f'episode {(first - 1) // EPISODE + 1}</text>')
    # Targets: the first ten above 90%, no level below 10%.
    ten = min(10, n)
    out.append(f'<line x1="{x(1) - 6:.1f}" y1="{y(GREEDY_FIRST_TEN):.1f}" x2="{x(ten) + 6:.1f}" '
               f'y2="{y(GREEDY_FIRST_TEN):.1f}" stroke="#2e8b57" stroke-width="1.5" stroke-dasharray="2,3"/>')
    out.append(f'<line x1="{left}" y1="{y(GREEDY_FLOOR):.1f}" x2="{width - right}" y2="{y(GREEDY_FLOOR):.1f}" '
               'stroke="#c0392b" stroke-width="1.5" stroke-dasharray="2,3"/>')
    for key, colour, dash in (("random", "#d08c3c", ' stroke-dasharray="6,3"'), ("greedy", "#5b3f8c", "")):
        points = " ".join(f"{x(r['level']):.1f},{y(r[key]):.1f}" for r in rows)
        out.append(f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="2"{dash}/>')
        for r in rows:
            out.append(f'<circle cx="{x(r["level"]):.1f}" cy="{y(r[key]):.1f}" r="3" fill="{colour}">'
                       f'<title>level {r["level"]}: {key} {r[key] * 100:.0f}%</title></circle>')
    for r in rows:
        if r["hard"]:
            out.append(f'<circle cx="{x(r["level"]):.1f}" cy="{y(r["greedy"]):.1f}" r="7" fill="none" '
                       'stroke="#c0392b" stroke-width="2"/>')
    # Legend: one row under the level numbers.
    legend = [('stroke="#5b3f8c" stroke-width="2"', "greedy bot"),
              ('stroke="#d08c3c" stroke-width="2" stroke-dasharray="6,3"', "random bot"),
              (None, "marked hard"),
              ('stroke="#2e8b57" stroke-width="1.5" stroke-dasharray="2,3"', "1-10: above 90%"),
              ('stroke="#c0392b" stroke-width="1.5" stroke-dasharray="2,3"', "none below 10%")]
    step = plot_w / len(legend)
    ly = height - 12
    for i, (stroke, name) in enumerate(legend):
        lx = left + i * step + 8
        mark = (f'<line x1="{lx:.1f}" y1="{ly - 4}" x2="{lx + 24:.1f}" y2="{ly - 4}" {stroke}/>' if stroke else
                f'<circle cx="{lx + 12:.1f}" cy="{ly - 4}" r="6" fill="none" stroke="#c0392b" stroke-width="2"/>')
        out.append(f'{mark}<text x="{lx + 32:.1f}" y="{ly}" fill="#3a2a2a">{escape(name)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def write(rows, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg(rows))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: level_plot.py TABLE.md OUT.svg")
    rows = read_table(sys.argv[1])
    if not rows:
        sys.exit(f"{sys.argv[1]}: no level table")
    write(rows, sys.argv[2])


if __name__ == "__main__":
    main()
