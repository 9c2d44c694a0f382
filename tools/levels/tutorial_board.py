#!/usr/bin/env python3
"""Deals the preset first board of a tutorial level around its forced moves.

    tools/levels/tutorial_board.py DESIGN.json [--seed N] [--tries N]

DESIGN.json holds one level record of the collection (its "elements" may be left out) and, beside it,
"fixed" (cells whose element is chosen by hand: {"x,y": code}) and "moves" (the forced moves in order,
each {"swap": [[x, y], [x, y]], "line": [[x, y], ...], "bonus": "row" | "column" | "bomb" |
"colour_bomb" | null} or {"swap": ..., "pair": true} for two bonuses swapped together). Every other cell
that holds an element is given a colour at random until the board stands in no line, each forced move
makes exactly the line it names (and leaves the bonus it names), and what the earlier moves leave on the
board still holds the later moves' sweets. What falls into a cleared column is left to chance, as in
`teatime-levels check`, which has the last word. Prints the level line for the collection and the
tutorial entry (with "level" 0: set it to the level's position).
"""
import argparse
import json
import random
import sys

HOLE, ICE, WOOD, WOOD_ICE, COOKIE, BLOT = 1, 2, 3, 4, 5, 6
CHANCE = "chance"
BONUS = {None: 0, "row": 1, "column": 2, "bomb": 3, "colour_bomb": 4}
CARTON = 100


def takes_random(cell_type):
    return cell_type in (0, ICE, WOOD, WOOD_ICE)


class Board:
    def __init__(self, field, elements):
        self.w, self.h = len(field), len(field[0])
        self.field = [list(column) for column in field]
        # (type, bonus) for a known element, CHANCE for one dealt at random, None for an empty cell.
        self.cells = [[(e, 0) if e else None for e in column] for column in elements]

    def matches(self, x, y):
        c = self.cells[x][y]
        return c is not None and c != CHANCE and c[0] < CARTON

    def groups(self):
        found = []

        def runs(cells_of_line):
            run = []
            for p in cells_of_line + [None]:
                if p is not None and self.matches(*p) and (
                        not run or self.cells[run[0][0]][run[0][1]][0] == self.cells[p[0]][p[1]][0]):
                    run.append(p)
                    continue
                if len(run) >= 3:
                    yield run
                run = [p] if p is not None and self.matches(*p) else []

        for y in range(self.h):
            found.extend(list(r) for r in runs([(x, y) for x in range(self.w)]))
        for x in range(self.w):
            for r in runs([(x, y) for y in range(self.h)]):
                for g in found:
                    if any(p in g for p in r):
                        g.extend(r)
                        break
                else:
                    found.append(list(r))
        return found

    def swap(self, a, b):
        (ax, ay), (bx, by) = a, b
        self.cells[ax][ay], self.cells[bx][by] = self.cells[bx][by], self.cells[ax][ay]

    def clear(self, groups, a, b, settle=False):
        """Clears the swap's lines as the board does; False when a bonus goes off in one. Then every
        column that lost a sweet is left to chance from its lowest cleared cell up, as the level check
        sees it, or, with `settle`, what stands above falls and only the new sweets are left to chance."""
        bonuses = []
        for g in groups:
            kind = {3: None, 4: "line", 5: "colour_bomb"}.get(len(g), "bomb" if len(g) >= 6 else None)
            if kind is None:
                continue
            at = next((p for p in g if p in (a, b)), g[0])
            colour = self.cells[g[0][0]][g[0][1]][0]
            if kind == "line":
                kind = "row" if all(p[0] == g[0][0] for p in g) else "column"
            bonuses.append((at, 99 if kind == "colour_bomb" else colour, BONUS[kind]))
        if any(self.cells[x][y][1] for g in groups for x, y in g):
            return False
        for g in groups:
            for x, y in g:
                if self.field[x][y] in (WOOD, WOOD_ICE):
                    self.field[x][y] = 0 if self.field[x][y] == WOOD else ICE
                    continue
                self.cells[x][y] = None
                if self.field[x][y] == ICE:
                    self.field[x][y] = 0
        for g in groups:
            for x, y in g:
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < self.w and 0 <= ny < self.h:
                        if self.field[nx][ny] in (COOKIE, BLOT):
                            self.field[nx][ny] = 0
                        c = self.cells[nx][ny]
                        if c not in (None, CHANCE) and c[0] == CARTON:
                            self.cells[nx][ny] = None
        for (x, y), t, bt in bonuses:
            self.cells[x][y] = (t, bt)
        for x in range(self.w):
            column = self.cells[x]
            plain = not any(t in (HOLE, COOKIE, BLOT, WOOD, WOOD_ICE) for t in self.field[x])
            if settle and plain:
                kept = [c for c in column if c is not None]
                self.cells[x] = kept + [CHANCE] * (self.h - len(kept))
                continue
            falls = False
            for y in range(self.h):
                emptied = column[y] is None and self.field[x][y] not in (HOLE, COOKIE, BLOT)
                falls = falls or emptied
                if falls and (emptied or (column[y] is not None and
                                          self.field[x][y] not in (WOOD, WOOD_ICE, BLOT))):
                    column[y] = CHANCE
        return True

    def bonuses_safe(self):
        """No line stands on the settled board and no bonus has a neighbour of its colour or one left to
        chance, so nothing the refill brings can set a bonus off before the next forced move."""
        if self.groups():
            return False
        for x in range(self.w):
            for y in range(self.h):
                c = self.cells[x][y]
                if c in (None, CHANCE) or not c[1]:
                    continue
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < self.w and 0 <= ny < self.h:
                        n = self.cells[nx][ny]
                        # Two colour bombs side by side make no line: the refill never deals a third.
                        if n == CHANCE or (n is not None and n[0] == c[0] and c[0] != 99):
                            return False
        return True


def follow(level, moves):
    """None when the board and its forced moves do what the design says, else why not. `seen` is the
    board as the level check follows it, `real` the board as it settles (the new sweets unknown)."""
    seen = Board(level["field"], level["elements"])
    real = Board(level["field"], level["elements"])
    if seen.groups():
        return "the board stands in a line"
    for n, move in enumerate(moves, 1):
        a, b = (tuple(p) for p in move["swap"])
        ca, cb = seen.cells[a[0]][a[1]], seen.cells[b[0]][b[1]]
        if ca in (None, CHANCE) or cb in (None, CHANCE):
            return f"move {n}: a cell is left to chance"
        if move.get("pair"):
            if not (ca[1] and cb[1]):
                return f"move {n}: the two are not both bonuses"
            return None if n == len(moves) else f"move {n}: a bonus pair must be the last move"
        for board in (seen, real):
            board.swap(a, b)
            groups = board.groups()
            cells = {p for g in groups for p in g}
            if cells != {tuple(p) for p in move["line"]}:
                return f"move {n}: makes {sorted(cells)}"
            if not board.clear(groups, a, b, settle=board is real):
                return f"move {n}: a bonus goes off in the line"
        want = BONUS[move.get("bonus")]
        made = [seen.cells[x][y][1] for x, y in cells if seen.cells[x][y] not in (None, CHANCE)]
        if want and want not in made or not want and any(made):
            return f"move {n}: leaves bonuses {made}"
        if n < len(moves) and not real.bonuses_safe():
            return f"move {n}: what falls in may set a bonus off or make a line"
    return None


def deal(design, rng):
    field = design["field"]
    w, h = len(field), len(field[0])
    fixed = {tuple(int(v) for v in k.split(",")): code for k, code in design.get("fixed", {}).items()}
    elements = [[0] * h for _ in range(w)]
    for x in range(w):
        for y in range(h):
            if (x, y) in fixed:
                elements[x][y] = fixed[(x, y)]
            elif takes_random(field[x][y]):
                # No colour that makes a run of three with the two below or the two to the left.
                bad = set()
                if y >= 2 and elements[x][y - 1] == elements[x][y - 2]:
                    bad.add(elements[x][y - 1])
                if x >= 2 and elements[x - 1][y] == elements[x - 2][y]:
                    bad.add(elements[x - 1][y])
                choice = [c for c in range(1, design["max_types"] + 1) if c not in bad]
                elements[x][y] = rng.choice(choice)
    return elements


def main():
    p = argparse.ArgumentParser()
    p.add_argument("design")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--tries", type=int, default=20000)
    a = p.parse_args()
    with open(a.design) as f:
        design = json.load(f)
    rng = random.Random(a.seed)
    why = None
    for _ in range(a.tries):
        level = {k: v for k, v in design.items() if k not in ("fixed", "moves")}
        level["elements"] = deal(design, rng)
        why = follow(level, design["moves"])
        if why is None:
            break
    else:
        sys.exit(f"no board found: {why}")
    order = ["level_name", "hard_level", "field", "elements", "max_types", "goal_score", "goal_ices",
             "goal_cherrys", "goal_apples", "goal_pink", "goal_violet", "goal_red", "goal_orange", "goal_cyan",
             "goal_blue", "steps", "one_star_score", "two_star_score", "three_star_score"]
    print(json.dumps({k: level[k] for k in order}))
    tutorial = []
    for move in design["moves"]:
        a_cell, b_cell = move["swap"]
        free = [c for c in move.get("line", []) if c not in (a_cell, b_cell)]
        tutorial.append({"firs_element": a_cell, "second_element": b_cell, "addetive_elements": free})
    print(json.dumps({"level": 0, "moves": tutorial}))


if __name__ == "__main__":
    main()
