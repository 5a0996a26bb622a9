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
sys.path.insert(0, str(ROOT / "tools"))
from design_levels import KINDS  # noqa: E402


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


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--candidates", type=int, default=80, help="layouts to deal (1-80)")
    p.add_argument("--seeds", type=int, default=300, help="seeds 1..N per layout")
    p.add_argument("--seed", type=int, default=1, help="seed of the layout draws")
    p.add_argument("--kinds", default="9-12", help="range of kinds, e.g. 10-11")
    p.add_argument("--customers", default="18-22", help="range of customers, e.g. 20-21")
    p.add_argument("--families", default="cycle,cycleperm,double,late,spaced")
    p.add_argument("--out", help="also write every layout and its figures to this file (JSON lines)")
    a = p.parse_args()
    if not 1 <= a.candidates <= 80:
        p.error("--candidates is 1 to 80 (levels 21-100 of the table)")
    if not BINARY.is_file():
        p.error(f"{BINARY} is missing: build the release preset first")
    lo_k, hi_k = (int(x) for x in a.kinds.split("-"))
    lo_c, hi_c = (int(x) for x in a.customers.split("-"))
    rng = random.Random(a.seed)
    families = a.families.split(",")
    cands = []
    for _ in range(a.candidates):
        family = rng.choice(families)
        kinds, customers = rng.randint(lo_k, hi_k), rng.randint(lo_c, hi_c)
        cands.append({"family": family, "kinds": kinds, "customers": customers,
                      "groups": layout(rng, family, kinds, customers)})

    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch) / "assets"
        shutil.copytree(ASSETS, copy)
        table_path = copy / "data" / "LevelDataSO.json"
        table = json.loads(table_path.read_text())
        for i, c in enumerate(cands):
            table["Levels"][FIRST - 1 + i]["LevelStickmanProperty"] = [
                {"StickManType": k, "StickManCount": n} for k, n in c["groups"]]
        table_path.write_text(json.dumps(table, indent=1))
        out = pathlib.Path(scratch) / "levels.json"
        subprocess.run([str(BINARY), "--analyse-levels", "--seeds", str(a.seeds), "--from", str(FIRST),
                        "--to", str(FIRST - 1 + len(cands)), "--json", str(out)], check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, BRINDLE_ASSETS_DIR=str(copy)))
        levels = json.loads(out.read_text())["levels"]
    rows = []
    for c, lv in zip(cands, levels):
        n = len(lv["deals"])
        rows.append(dict(c, unwinnable=lv["unwinnable"] / n, unknown=lv["unknown"] / n,
                         bot=lv["botWins"] / n, median=lv["medianSeconds"]))
    rows.sort(key=lambda r: (r["unwinnable"], r["bot"]))
    for r in rows:
        print(f'{r["family"]:9s} {r["kinds"]:2d} kinds {r["customers"]:2d} customers  unwinnable {r["unwinnable"]:5.1%}'
              f'  unknown {r["unknown"]:5.1%}  bot {r["bot"]:5.1%}  median {r["median"]:5.1f} s  '
              + json.dumps([k if n == 1 else [k, n] for k, n in r["groups"]]))
    if a.out:
        with open(a.out, "w") as f:
            for r in rows:
                f.write(json.dumps(r) + "\n")


if __name__ == "__main__":
    main()
