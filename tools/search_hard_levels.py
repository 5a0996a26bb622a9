#!/usr/bin/env python3
"""Deals random layouts for a harder level and measures each with the level analyser.

For designers looking for harder levels: it draws CANDIDATES layouts (kinds, customers and the
order of their one-customer groups, from the families below), writes them into levels 21 on of
a copy of the assets in a temporary folder, runs
    BRINDLE_ASSETS_DIR=<copy> build/release/app/brindle --analyse-levels --from 21 ...
and prints one line per layout, fairest first, with its groups as JSON (--out FILE keeps them).
Every level from 8 on is dealt by the same rules (three rows, seven slots), so a layout
measures the same at any of those places in the table. The shipped files are only read.
Families: "cycle" (the kinds in turn, as the table's harder levels do), "cycleperm" (each round
of the cycle in its own order), "double" (one group of two customers), "late" (one or two
kinds held back to the end), "spaced" (any order, no kind twice in a row).

--refine G goes on from the drawn layouts for G generations: each deals 80 variations (groups
swapped, a kind changed, a customer added or left out, a stretch reversed) of the layouts
nearest the band so far. Choosing among many layouts on the same seeds favours the lucky ones,
so --holdout M deals the best twenty again on seeds 1..M and shows their figures over the
seeds the choice was not made on (N+1..M) beside those over 1..100.
"""
import argparse
import json
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
BINARY = ROOT / "build" / "release" / "app" / "brindle"
FIRST = 21  # where the candidates go; levels from 8 on are dealt alike
SLOTS = 80  # levels 21-100 of the table
sys.path.insert(0, str(ROOT / "tools"))
from design_levels import KINDS  # noqa: E402

# The band a harder level aims at (docs/LEVELS.md): the bot without jokers wins 55-75 %, at
# most 3 % of the deals cannot be won, won runs last at most 120 s. The search aims inside it.
AIM_BOT = (0.58, 0.70)
AIM_UNWINNABLE = 0.015
AIM_SECONDS = (50.0, 114.0)


def layout(rng, family, kinds, customers):
    first = rng.randrange(len(KINDS))
    pool = [KINDS[(first + i) % len(KINDS)] for i in range(kinds)]
    rng.shuffle(pool)
    cycle = [pool[i % kinds] for i in range(customers)]
    if family == "cycle":
        return [(k, 1) for k in cycle]
    if family == "cycleperm":
        order = []
        while len(order) < customers:
            rnd = pool[:] if not order else rng.sample(pool, kinds)
            order += rnd[:customers - len(order)]
        return [(k, 1) for k in order]
    if family == "double":
        groups = [(k, 1) for k in cycle]
        j = rng.randrange(len(groups) - 1)
        groups[j:j + 2] = [(groups[j][0], 2)]
        return groups
    if family == "late":
        held = pool[:rng.choice([1, 2])]
        rest = [k for k in pool if k not in held]
        body = [rest[i % len(rest)] for i in range(customers - 2 * len(held))]
        for k in held:
            body.insert(rng.randrange(len(body) // 2, len(body) + 1), k)
        return [(k, 1) for k in body + held]
    if family == "spaced":
        order = cycle[:]
        for _ in range(500):
            rng.shuffle(order)
            if all(a != b for a, b in zip(order, order[1:])):
                break
        return [(k, 1) for k in order]
    raise ValueError(family)


def vary(rng, groups, customers):
    """A variation of a layout of one-customer groups (a list of kinds)."""
    g = list(groups)
    kinds = sorted(set(g))
    for _ in range(rng.choice([1, 1, 2, 3])):
        op = rng.random()
        if op < 0.35:
            i, j = rng.sample(range(len(g)), 2)
            g[i], g[j] = g[j], g[i]
        elif op < 0.5:
            g[rng.randrange(len(g))] = rng.choice(kinds)
        elif op < 0.6:
            g[rng.randrange(len(g))] = rng.choice(KINDS)
        elif op < 0.72 and len(g) < customers[1]:
            g.insert(rng.randrange(len(g) + 1), rng.choice(kinds))
        elif op < 0.84 and len(g) > customers[0]:
            del g[rng.randrange(len(g))]
        else:
            i, j = sorted(rng.sample(range(len(g) + 1), 2))
            g[i:j] = g[i:j][::-1]
    return g


def analyse(layouts, seeds):
    """Deals each layout (a list of kinds, one customer a group) for seeds 1..SEEDS."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch) / "assets"
        shutil.copytree(ASSETS, copy)
        table_path = copy / "data" / "LevelDataSO.json"
        table = json.loads(table_path.read_text())
        for i, g in enumerate(layouts):
            table["Levels"][FIRST - 1 + i]["LevelStickmanProperty"] = [
                {"StickManType": k, "StickManCount": 1} for k in g]
        table_path.write_text(json.dumps(table, indent=1))
        out = pathlib.Path(scratch) / "levels.json"
        subprocess.run([str(BINARY), "--analyse-levels", "--seeds", str(seeds), "--from", str(FIRST),
                        "--to", str(FIRST - 1 + len(layouts)), "--json", str(out)], check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, BRINDLE_ASSETS_DIR=str(copy)))
        return json.loads(out.read_text())["levels"]


def figures(level, first=1, last=None):
    """The share won by the bot, unwinnable, unknown and the median won length over seeds first..last."""
    deals = [d for d in level["deals"] if d["seed"] >= first and (last is None or d["seed"] <= last)]
    n = len(deals)
    won = sorted(d["bot"]["seconds"] for d in deals if d["bot"]["won"])
    half = len(won) // 2
    median = (won[half] if len(won) % 2 else (won[half - 1] + won[half]) / 2) if won else 0.0
    return {"deals": n, "bot": sum(d["bot"]["won"] for d in deals) / n,
            "unwinnable": sum(d["search"] == "unwinnable" for d in deals) / n,
            "unknown": sum(d["search"] == "unknown" for d in deals) / n, "median": median}


def distance(f):
    """How far a layout's figures lie from the aim; 0 inside it."""
    return (4 * max(0.0, f["bot"] - AIM_BOT[1]) + 4 * max(0.0, AIM_BOT[0] - f["bot"])
            + 12 * max(0.0, f["unwinnable"] - AIM_UNWINNABLE) + 3 * f["unknown"]
            + max(0.0, f["median"] - AIM_SECONDS[1]) / 50 + max(0.0, AIM_SECONDS[0] - f["median"]) / 50)


def line(f):
    return (f'bot {f["bot"]:5.1%}  unwinnable {f["unwinnable"]:4.1%}  unknown {f["unknown"]:4.1%}  '
            f'median {f["median"]:5.1f} s')


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--candidates", type=int, default=80, help="layouts to draw (1-80)")
    p.add_argument("--seeds", type=int, default=300, help="seeds 1..N per layout")
    p.add_argument("--seed", type=int, default=1, help="seed of the layout draws")
    p.add_argument("--kinds", default="9-12", help="range of kinds, e.g. 10-11")
    p.add_argument("--customers", default="18-22", help="range of customers, e.g. 20-21")
    p.add_argument("--families", default="cycle,cycleperm,double,late,spaced")
    p.add_argument("--refine", type=int, default=0, metavar="G", help="generations of variations after the draw")
    p.add_argument("--holdout", type=int, default=0, metavar="M",
                   help="deal the best twenty again on seeds 1..M (M > N) and show seeds N+1..M apart")
    p.add_argument("--out", help="also write every layout and its figures to this file (JSON lines)")
    a = p.parse_args()
    if not 1 <= a.candidates <= SLOTS:
        p.error(f"--candidates is 1 to {SLOTS} (levels 21-100 of the table)")
    if a.holdout and a.holdout <= a.seeds:
        p.error("--holdout needs more seeds than --seeds")
    if not BINARY.is_file():
        p.error(f"{BINARY} is missing: build the release preset first")
    lo_k, hi_k = (int(x) for x in a.kinds.split("-"))
    lo_c, hi_c = (int(x) for x in a.customers.split("-"))
    rng = random.Random(a.seed)
    families = a.families.split(",")
    drawn = []
    for _ in range(a.candidates):
        family = rng.choice(families)
        groups = layout(rng, family, rng.randint(lo_k, hi_k), rng.randint(lo_c, hi_c))
        drawn.append((family, [k for k, n in groups for _ in range(n)]))

    measured = []  # (family, groups, figures)
    seen = {tuple(g) for _, g in drawn}
    batch = drawn
    for generation in range(a.refine + 1):
        levels = analyse([g for _, g in batch], a.seeds)
        measured += [(family, g, figures(lv)) for (family, g), lv in zip(batch, levels)]
        measured.sort(key=lambda m: distance(m[2]))
        if a.refine:
            print(f"generation {generation}: nearest {line(measured[0][2])}", file=sys.stderr, flush=True)
        if generation == a.refine:
            break
        parents = measured[:16]
        batch = []
        while len(batch) < SLOTS:
            family, g = rng.choice(parents[:6] if rng.random() < 0.5 else parents)[:2]
            child = vary(rng, g, (lo_c, hi_c))
            if tuple(child) not in seen:
                seen.add(tuple(child))
                batch.append((family + "+", child))

    if not a.refine:
        measured.sort(key=lambda m: (m[2]["unwinnable"], m[2]["bot"]))
    rows = [{"family": family, "kinds": len(set(g)), "customers": len(g), "groups": g, "figures": f}
            for family, g, f in measured]
    if a.holdout:
        rows = rows[:20]
        for row, lv in zip(rows, analyse([r["groups"] for r in rows], a.holdout)):
            row["first100"] = figures(lv, 1, min(100, a.holdout))
            row["holdout"] = figures(lv, a.seeds + 1)
    for r in rows:
        print(f'{r["family"]:10s} {r["kinds"]:2d} kinds {r["customers"]:2d} customers  {line(r["figures"])}')
        if a.holdout:
            print(f'{"":34s}seeds 1-{min(100, a.holdout)}: {line(r["first100"])}')
            print(f'{"":34s}seeds {a.seeds + 1}-{a.holdout}: {line(r["holdout"])}')
        print(f'{"":34s}{json.dumps(r["groups"])}')
    if a.out:
        with open(a.out, "w") as f:
            for r in rows:
                f.write(json.dumps(r) + "\n")


if __name__ == "__main__":
    main()
