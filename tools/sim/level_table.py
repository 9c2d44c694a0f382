#!/usr/bin/env python3
"""Bot statistics of the level collection: the table in docs/levels.md (the greedy and the random bot's
win rate, moves used and star spread for every level), the plot of its curve, and, with --tune, the step
budgets and star thresholds written back into the collection's JSON.

    tools/sim/level_table.py --sim build/tools/sim/teatime-sim \
        --levels assets/levels/collection.json --out docs/levels.md --plot docs/levels-curve.svg \
        [--tune [--only 3,7]] [--runs 500] [--jobs 6]

The plot (tools/sim/level_plot.py) is drawn from the table; the test LevelsDoc fails when the table no
longer names the collection's levels as they are.

Targets of --tune (greedy bot win rate): the first ten levels are never lost (at least 97%), a normal
level is won 60-90% of the time, a level marked hard_level 30-55%. Stars: one for the win (the score goal
when the level has one), two at the median winning score, three halfway between the median and the 90th percentile.
"""
import argparse
import json
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

import level_plot

GOALS = [("score", "score"), ("ices", "ice"), ("cherrys", "cherries"), ("apples", "apples"),
         ("pink", "pink"), ("violet", "violet"), ("red", "red"), ("orange", "orange"),
         ("cyan", "cyan"), ("blue", "blue")]
OBSTACLES = {1: "holes", 2: "ice", 3: "wood box", 4: "wood over ice", 5: "cookie", 6: "blot"}
ELEMENTS = {100: "carton box", 101: "cake box", 102: "cherry", 103: "apple"}


def run(sim, path, n, runs, jobs, seed, policy="greedy"):
    out = subprocess.run([sim, "--level-json", path, "--level", str(n), "--runs", str(runs),
                          "--jobs", str(jobs), "--seed", str(seed), "--policy", policy],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def save(path, doc):
    """The collection in the form the repository keeps it: one level a line, then one tutorial a line."""
    text = '{"levels":[\n' + ",\n".join(json.dumps(l) for l in doc["levels"]) + "\n]"
    if doc.get("tutorials"):
        text += ',\n"tutorials":[\n' + ",\n".join(json.dumps(t) for t in doc["tutorials"]) + "\n]"
    with open(path, "w") as f:
        f.write(text + "}\n")


def counted_goals(level):
    """The goal kind the level screen counts: the score, else ice, else the fruits, else the colours."""
    for kind in (["score"], ["ices"], ["cherrys", "apples"], [k for k, _ in GOALS[4:]]):
        if any(level["goal_" + k] > 0 for k in kind):
            return set(kind)
    return set()


def goal_text(level):
    counted = counted_goals(level)
    parts = [f"{name} {level['goal_' + key]}" for key, name in GOALS
             if level["goal_" + key] > 0 and key in counted]
    ignored = [f"{name} {level['goal_' + key]}" for key, name in GOALS
               if level["goal_" + key] > 0 and key not in counted]
    return ", ".join(parts) + (f" ({', '.join(ignored)} not counted)" if ignored else "")


def obstacle_text(level):
    cells = {c for column in level["field"] for c in column}
    elements = {e for column in level["elements"] for e in column}
    names = [OBSTACLES[c] for c in sorted(cells) if c in OBSTACLES]
    names += [ELEMENTS[e] for e in sorted(elements) if e in ELEMENTS]
    return ", ".join(names) or "-"


def target(index, level):
    if index < 10:
        return 0.97, 1.01
    if level["hard_level"]:
        return 0.30, 0.55
    return 0.60, 0.90


def tune(sim, path, doc, index, runs, jobs, seed):
    level = doc["levels"][index]
    lo, hi = target(index, level)
    stats = None
    for _ in range(12):
        save(path, doc)
        stats = run(sim, path, index + 1, runs, jobs, seed)
        rate = stats["win_rate"]
        if rate < lo:
            level["steps"] += 2 if rate < lo - 0.15 else 1
        elif rate > hi and level["steps"] > 8:
            level["steps"] -= 2 if rate > hi + 0.08 else 1
        else:
            break
    score = stats["score"]
    one = level["goal_score"] if level["goal_score"] > 0 else max(100, score["p10"] // 100 * 100)
    two = max(one + 100, score["p50"] // 100 * 100)
    three = max(two + 100, (score["p50"] + score["p90"]) // 200 * 100)
    level["one_star_score"], level["two_star_score"], level["three_star_score"] = one, two, three
    save(path, doc)
    return run(sim, path, index + 1, runs, jobs, seed)


def describe(level):
    """The table's columns that come from the level itself."""
    w, h = len(level["field"]), len(level["field"][0])
    return {"Board": f"{w} x {h}, {level['max_types']} colours{', hard' if level['hard_level'] else ''}",
            "Goal": goal_text(level), "Obstacles": obstacle_text(level), "Steps": str(level["steps"])}


def star_spread(stats):
    """Shares of the wins that earned one, two and three stars."""
    wins = sum(stats["stars"][1:])
    if wins == 0:
        return "-"
    return " / ".join(f"{stats['stars'][k] * 100 / wins:.0f}" for k in (1, 2, 3))


def moves_text(stats):
    m = stats["moves_used"]
    return f"{m['p50']} ({m['p10']}-{m['p90']})"


COLUMNS = ["Level", "Board", "Goal", "Obstacles", "Steps", "Greedy wins", "Greedy moves", "Greedy stars 1/2/3",
           "Random wins", "Random moves", "Random stars 1/2/3", "Greedy median score", "Stars at"]


def table_row(number, level, greedy, random):
    cells = {"Level": str(number), **describe(level),
             "Greedy wins": f"{greedy['win_rate'] * 100:.0f}%", "Greedy moves": moves_text(greedy),
             "Greedy stars 1/2/3": star_spread(greedy),
             "Random wins": f"{random['win_rate'] * 100:.0f}%", "Random moves": moves_text(random),
             "Random stars 1/2/3": star_spread(random), "Greedy median score": str(greedy["score"]["p50"]),
             "Stars at": f"{level['one_star_score']} / {level['two_star_score']} / {level['three_star_score']}"}
    return "| " + " | ".join(cells[c] for c in COLUMNS) + " |"


def percent(rate):
    return f"{rate * 100:.0f}%"


def listing(rows, key):
    return ", ".join(f"{r['level']} ({percent(r[key])})" for r in rows)


def curve_text(rows):
    """What the figures say about the curve's targets: the first ten above 90% for the greedy bot, none
    below 10%, each episode starting easy and ending harder, and its hard level standing out."""
    lines = []
    first_ten = [r for r in rows if r["level"] <= 10]
    weak = [r for r in first_ten if r["greedy"] <= level_plot.GREEDY_FIRST_TEN]
    lowest = min(first_ten, key=lambda r: r["greedy"])
    lines.append(f"- Levels 1-10 above 90% (greedy): "
                 + (f"met; the lowest is level {lowest['level']} at {percent(lowest['greedy'])}." if not weak
                    else f"not met by {listing(weak, 'greedy')}."))
    floor = [r for r in rows if r["greedy"] < level_plot.GREEDY_FLOOR]
    lowest = min(rows, key=lambda r: r["greedy"])
    lines.append("- No level below 10% (greedy): "
                 + (f"met; the lowest is level {lowest['level']} at {percent(lowest['greedy'])}." if not floor
                    else f"not met by {listing(floor, 'greedy')}."))
    episodes = [rows[i:i + level_plot.EPISODE] for i in range(0, len(rows), level_plot.EPISODE)]
    previous_end = None
    for e, episode in enumerate(episodes, 1):
        mean = lambda part: sum(r["greedy"] for r in part) / len(part)
        start, end = mean(episode[:3]), mean(episode[-3:])
        text = (f"- Episode {e} (levels {episode[0]['level']}-{episode[-1]['level']}): its first three levels "
                f"{percent(start)} on average, its last three {percent(end)}: "
                + ("it ends harder than it starts" if end < start else "it does NOT end harder than it starts"))
        if previous_end is not None:
            text += (f"; it starts easier than the last episode ended ({percent(previous_end)})"
                     if start > previous_end else
                     f"; it does NOT start easier than the last episode ended ({percent(previous_end)})")
        previous_end = end
        hard = [r for r in episode if r["hard"]]
        others = [r for r in episode if not r["hard"]]
        if not hard:
            text += "; no level is marked hard."
        elif not others:
            text += "; every level is marked hard."
        else:
            hardest = min(others, key=lambda r: r["greedy"])
            out = [r for r in hard if r["greedy"] < hardest["greedy"]]
            flat = [r for r in hard if r["greedy"] >= hardest["greedy"]]
            text += (f"; marked hard: {listing(hard, 'greedy')}, the hardest unmarked level is "
                     f"{hardest['level']} ({percent(hardest['greedy'])})"
                     + (f": {', '.join(str(r['level']) for r in out)} stand{'s' if len(out) == 1 else ''} out "
                        f"(by {round((hardest['greedy'] - max(r['greedy'] for r in out)) * 100)} points at the least)"
                        if out else "")
                     + (f"{',' if out else ':'} {', '.join(str(r['level']) for r in flat)} "
                        f"do{'es' if len(flat) == 1 else ''} NOT stand out" if flat else "") + ".")
        lines.append(text)
    above = [r for r in rows if r["random"] > r["greedy"]]
    lines.append("- The random bot wins less than the greedy bot on every level."
                 if not above else
                 f"- The random bot wins more often than the greedy bot on levels {listing(above, 'random')}.")
    return "\n".join(lines) + "\n"


def kept_notes(path):
    """The sections written by hand below the generated ones."""
    try:
        with open(path, encoding="utf-8") as f:
            old = f.read()
    except FileNotFoundError:
        return ""
    sections = old.split("\n## ")[1:]
    kept = [s for s in sections if not s.startswith(GENERATED_HEADING)]
    return "".join("\n## " + s for s in kept)


GENERATED_HEADING = "The curve, measured"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--sim", required=True)
    p.add_argument("--levels", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--plot", help="the SVG of the curve (default: levels-curve.svg beside --out)")
    p.add_argument("--runs", type=int, default=500)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--tune", action="store_true")
    p.add_argument("--only", default="", help="tune only these level numbers (comma separated)")
    a = p.parse_args()
    plot = a.plot or os.path.join(os.path.dirname(a.out), "levels-curve.svg")
    with open(a.levels) as f:
        doc = json.load(f)
    only = {int(n) for n in a.only.split(",") if n}
    if a.tune:
        for i in range(len(doc["levels"])):
            if not only or i + 1 in only:
                tune(a.sim, a.levels, doc, i, a.runs, a.jobs, a.seed)
    # Several levels at once, each playout batch on a few threads: a batch's last playouts leave
    # threads idle, the other batches fill them.
    workers = max(1, a.jobs // 4)
    per_batch = max(1, a.jobs // workers)
    count = len(doc["levels"])
    with ThreadPoolExecutor(workers) as pool:
        batches = {(n, policy): pool.submit(run, a.sim, a.levels, n, a.runs, per_batch, a.seed, policy)
                   for n in range(1, count + 1) for policy in ("greedy", "random")}
        rows, curve = [], []
        for i, level in enumerate(doc["levels"]):
            greedy, random = batches[(i + 1, "greedy")].result(), batches[(i + 1, "random")].result()
            rows.append(table_row(i + 1, level, greedy, random))
            curve.append({"level": i + 1, "hard": bool(level["hard_level"]),
                          "greedy": greedy["win_rate"], "random": random["win_rate"]})
            print(rows[-1], flush=True)
    notes = kept_notes(a.out)
    plot_link = os.path.relpath(plot, os.path.dirname(a.out) or ".")
    command = (f"tools/sim/level_table.py --sim build/tools/sim/teatime-sim --levels {a.levels} --out {a.out} "
               f"--plot {plot} --runs {a.runs} --jobs {a.jobs} --seed {a.seed}")
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("# The level collection\n\n"
                "Bot statistics of `assets/levels/collection.json` (built into `assets/Levels.bytes`): "
                f"{a.runs} playouts per level for each bot, seeds {a.seed} to {a.seed + a.runs - 1}, made with:\n\n"
                f"```\n{command}\n```\n\n"
                "With `--tune` (and `--only N,M` for a few levels) the same run first moves each level's step "
                "budget until the greedy bot wins 97% or more of the first ten levels, 60-90% of a normal level "
                "and 30-55% of a level marked hard, then sets the star thresholds from the scores, and writes "
                "both into the JSON; rebuild `assets/Levels.bytes` after it with "
                "`teatime-levels build assets/levels/collection.json assets/Levels.bytes`. "
                "A unit test (`LevelsDoc`) fails when this table no longer names the collection's levels as "
                "they are (their number, board, steps and hard mark).\n\n"
                "A level counts one goal kind, the first it has of score, ice, fruit and colours; the "
                "others its record names are shown as not counted. "
                "The greedy bot plays the swap that clears most now, weighted towards the level's goals; "
                "a player who looks ahead does better. Both bots play the swaps that make a line and those "
                "that set off bonuses where they stand (a colour bomb with a neighbour, two bonuses swapped "
                "together, which spend no step): greedy values these by the cells their blasts, beams and "
                "bolts reach and the goals there, and takes one before a line worth as much; the random "
                "bot plays any of them. "
                "A level with a tutorial plays its forced moves first. Moves used: the median over all "
                "playouts (a lost game uses every step), with the 10th to 90th percentile. Stars 1/2/3: "
                "the share of the wins, in percent, that earned one, two and three stars. Star thresholds: "
                "one, two, three.\n\n"
                f"![Win rate by level, greedy and random bot]({plot_link})\n\n"
                "| " + " | ".join(COLUMNS) + " |\n"
                "|" + "---|" * len(COLUMNS) + "\n" + "\n".join(rows) + "\n\n"
                f"## {GENERATED_HEADING}\n\nWritten by the script from the figures above.\n\n"
                + curve_text(curve) + notes)
    level_plot.write(curve, plot)


if __name__ == "__main__":
    main()
