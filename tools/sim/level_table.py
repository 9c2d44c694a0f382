#!/usr/bin/env python3
"""Bot statistics of the level collection: the table in docs/levels.md and, with --tune, the step
budgets and star thresholds written back into the collection's JSON.

    tools/sim/level_table.py --sim build/tools/sim/teatime-sim \
        --levels assets/levels/collection.json --out docs/levels.md [--tune [--only 3,7]] [--runs 200] [--jobs 6]

Targets of --tune (greedy bot win rate): the first ten levels are never lost (at least 97%), a normal
level is won 60-90% of the time, a level marked hard_level 30-55%. Stars: one for the win (the score goal
when the level has one), two at the median winning score, three at the 85th percentile.
"""
import argparse
import json
import subprocess

GOALS = [("score", "score"), ("ices", "ice"), ("cherrys", "cherries"), ("apples", "apples"),
         ("pink", "pink"), ("violet", "violet"), ("red", "red"), ("orange", "orange"),
         ("cyan", "cyan"), ("blue", "blue")]
OBSTACLES = {1: "holes", 2: "ice", 3: "wood box", 4: "wood over ice", 5: "cookie", 6: "blot"}
ELEMENTS = {100: "carton box", 101: "cake box", 102: "cherry", 103: "apple"}


def run(sim, path, n, runs, jobs, seed):
    out = subprocess.run([sim, "--level-json", path, "--level", str(n), "--runs", str(runs),
                          "--jobs", str(jobs), "--seed", str(seed), "--policy", "greedy"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def save(path, doc):
    with open(path, "w") as f:
        f.write('{"levels":[\n' + ",\n".join(json.dumps(l) for l in doc["levels"]) + "\n]}\n")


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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--sim", required=True)
    p.add_argument("--levels", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--tune", action="store_true")
    p.add_argument("--only", default="", help="tune only these level numbers (comma separated)")
    a = p.parse_args()
    with open(a.levels) as f:
        doc = json.load(f)
    only = {int(n) for n in a.only.split(",") if n}
    rows = []
    for i, level in enumerate(doc["levels"]):
        tuned = a.tune and (not only or i + 1 in only)
        stats = (tune(a.sim, a.levels, doc, i, a.runs, a.jobs, a.seed) if tuned
                 else run(a.sim, a.levels, i + 1, a.runs, a.jobs, a.seed))
        w, h = len(level["field"]), len(level["field"][0])
        rows.append(f"| {i + 1} | {w} x {h}, {level['max_types']} colours{', hard' if level['hard_level'] else ''} "
                    f"| {goal_text(level)} | {obstacle_text(level)} | {level['steps']} "
                    f"| {stats['win_rate'] * 100:.0f}% | {stats['moves_used']['p50']} | {stats['score']['p50']} "
                    f"| {level['one_star_score']} / {level['two_star_score']} / {level['three_star_score']} |")
        print(rows[-1], flush=True)
    # The notes written by hand below the table (from its first "## " heading on) are kept.
    notes = ""
    try:
        with open(a.out) as f:
            old = f.read()
        at = old.find("\n## ")
        if at >= 0:
            notes = "\n" + old[at + 1:]
    except FileNotFoundError:
        pass
    with open(a.out, "w") as f:
        f.write("# The level collection\n\n"
                "Greedy bot statistics of `assets/levels/collection.json` (built into `assets/Levels.bytes`), "
                f"{a.runs} playouts per level, seeds {a.seed} to {a.seed + a.runs - 1}, made with:\n\n"
                "```\ntools/sim/level_table.py --sim build/tools/sim/teatime-sim "
                "--levels assets/levels/collection.json --out docs/levels.md "
                f"--runs {a.runs} --jobs {a.jobs} --seed {a.seed}\n```\n\n"
                "With `--tune` (and `--only N,M` for a few levels) the same run first moves each level's step "
                "budget until the greedy bot wins 97% or more of the first ten levels, 60-90% of a normal level "
                "and 30-55% of a level marked hard, then sets the star thresholds from the scores, and writes "
                "both into the JSON; rebuild `assets/Levels.bytes` after it with "
                "`teatime-levels build assets/levels/collection.json assets/Levels.bytes`.\n\n"
                "A level counts one goal kind, the first it has of score, ice, fruit and colours; the "
                "others its record names are shown as not counted. "
                "The greedy bot plays the swap that clears most now, weighted towards the level's goals; "
                "a player who looks ahead does better. Moves and scores are medians over all playouts. "
                "Star thresholds: one, two, three.\n\n"
                "| Level | Board | Goal | Obstacles | Steps | Greedy wins | Moves used | Median score | Stars at |\n"
                "|---|---|---|---|---|---|---|---|---|\n" + "\n".join(rows) + "\n" + notes)


if __name__ == "__main__":
    main()
