#!/usr/bin/env python3
"""Writes assets/data/LevelDataSO.json: the level table on its designed curve.

The curve (docs/LEVELS.md tells why): level 1 is the authored first level; from level 2
the kinds and the customers grow slowly, every fifth level from 10 on is a harder one
(many more kinds at once) and the one after it an easier one. Every group is one
customer: groups of two or more of a kind, other orders of the groups and other mixes of
kinds were measured and deal unwinnable games before they make the bot lose
(docs/LEVELS.md). The groups of a level cycle through its kinds, so the items of every
kind come round early and often on the belt. Re-run the level analyser after any change:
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


# The harder levels from 20 on, in play order: (kinds, customers, first kind in KINDS).
# Each is ten or eleven kinds at once, one customer a group, chosen with the analyser
# among the sixteen starting kinds for each size: those whose deals over seeds 1-100
# are at most 3 % unwinnable, the bot without jokers winning the fewest, milder first.
HARD = [(10, 20, 15), (10, 20, 3), (10, 20, 5), (10, 20, 11), (11, 20, 7), (10, 20, 14),
        (11, 20, 5), (10, 20, 6), (10, 20, 4), (10, 20, 1), (10, 20, 0), (11, 20, 0),
        (10, 20, 13), (10, 20, 14), (11, 20, 5), (10, 20, 1), (10, 20, 13)]


def hard_level(n):
    """The groups of the harder level n (every fifth from 10), or None."""
    if n < 10 or n % 5:
        return None
    if n < 20:
        # Milder: levels up to 15 may deal no unwinnable game at all.
        kinds, customers, first = 8, 18, (n // 5) % len(KINDS)
    else:
        kinds, customers, first = HARD[(n - 20) // 5]
    pool = [KINDS[(first + i) % len(KINDS)] for i in range(kinds)]
    return [(pool[i % kinds], 1) for i in range(customers)]


def shape(n):
    """(kinds, customers, group size) of level n >= 2."""
    if n <= 4:
        return (2 if n == 2 else 3), 3 + n, 1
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
    hard = hard_level(n)
    if hard:
        return hard
    kinds, customers, group = shape(n)
    known = kinds_known(n)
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
