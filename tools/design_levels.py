#!/usr/bin/env python3
"""Writes assets/data/LevelDataSO.json: the level table on its designed curve.

The curve (docs/LEVELS.md tells why): level 1 is the authored first level; from level 2
the kinds, the customers and the size of the customer groups grow slowly, every fifth
level from 10 on is a harder one (more kinds, bigger groups) and the one after it an
easier one. The groups of a level cycle through its kinds, so the items of every kind
come round early and often on the belt. Re-run the level analyser after any change:
    build/release/app/brindle --analyse-levels --seeds 100
"""
import json
import pathlib

LEVELS = 100
# The order in which kinds join the game; the first two are level 1's.
KINDS = ["Burger", "Cake", "Taco", "Sushi", "Cookies", "Meat", "Donut", "Pie", "Steak", "Nigiri",
         "Croissant", "Roasted", "Sandwich", "HotDog", "French", "Lobster"]


def kinds_known(n):
    """Kinds the player has met by level n: a new one every few levels until all sixteen."""
    return min(len(KINDS), 2 + (n + 1) // 4) if n > 1 else 2


def shape(n):
    """(kinds, customers, group size) of level n >= 2."""
    if n <= 4:
        return (2 if n == 2 else 3), 3 + n, 1
    if n >= 10 and n % 5 == 0:
        # The harder level: many kinds at once, so the slots fill with part-threes.
        return (8, 18, 1) if n < 20 else (14, 18, 1)
    kinds = 3 + (n >= 12) + (n >= 25) + (n >= 45) + (n >= 70)
    # Each more kind makes a customer's wait longer: fewer customers keep a level near 100 s.
    customers = min(13 + (n - 5) // 6, round(100 / (3.7 + 0.35 * (kinds - 3))))
    if n >= 11 and n % 5 == 1:
        # The breather after a harder level.
        kinds = max(3, kinds - 1)
        customers = max(13, customers - 2)
    return kinds, customers, 1


def level(n):
    if n == 1:
        return [("Burger", 2), ("Cake", 1)]
    kinds, customers, group = shape(n)
    # A harder level may bring kinds the player has not met yet: that is part of its surprise.
    known = len(KINDS) if n >= 10 and n % 5 == 0 else kinds_known(n)
    # The newest kind the player has met, and those met just before it.
    pool = [KINDS[(known - 1 - i) % known] for i in range(kinds)]
    # Rotate so that a level does not always open with the newest kind.
    shift = n % kinds
    pool = pool[shift:] + pool[:shift]
    groups = []
    left = customers
    i = 0
    while left > 0:
        count = min(group, left)
        groups.append((pool[i % kinds], count))
        left -= count
        i += 1
    return groups


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    path = root / "assets" / "data" / "LevelDataSO.json"
    lines = []
    for n in range(1, LEVELS + 1):
        groups = ", ".join('{"StickManType": "%s", "StickManCount": %d}' % g for g in level(n))
        lines.append('    {"winMoney": %d, "LevelStickmanProperty": [%s]}' % (30 * n, groups))
    text = '{\n  "instanceID": 1203,\n  "Levels": [\n' + ",\n".join(lines) + "\n  ]\n}\n"
    json.loads(text)
    path.write_text(text)


if __name__ == "__main__":
    main()
