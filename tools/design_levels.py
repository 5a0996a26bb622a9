#!/usr/bin/env python3
"""Writes assets/data/LevelDataSO.json: the level table on its designed curve.

The curve (docs/LEVELS.md tells why): level 1 is the authored first level; from level 2
the kinds and the customers grow slowly, every fifth level from 20 on is a harder one
(many more kinds at once; 10 and 15 a first, milder taste of them) and the one after it
an easier one. Every group is one
customer (a pattern may put two of a kind in a row): levels built of bigger groups deal
unwinnable games before they make the bot lose (docs/LEVELS.md). The groups of an
ordinary level cycle through its kinds, so the items of every kind come round early and
often on the belt; the harder levels from 20 on follow a pattern found by
tools/search_hard_levels.py. Re-run the level analyser after any change:
    build/release/app/brindle --analyse-levels --seeds 100
"""
import json
import os
import pathlib

LEVELS = 100
# The order in which kinds join the game; the first two are level 1's.
KINDS = ["Burger", "Cake", "Taco", "Sushi", "Cookies", "Meat", "Donut", "Pie", "Steak", "Nigiri",
         "Croissant", "Roasted", "Sandwich", "HotDog", "French", "Lobster"]


def kinds_known(n):
    """Kinds the player has met by level n: a new one every few levels until all sixteen."""
    return min(len(KINDS), 2 + (n + 1) // 4) if n > 1 else 2


# The harder levels from 20 on share one pattern of twenty one-customer groups over nine
# kinds (letters, in the order they first come): three kinds come three times, one only
# once, near the end, and two kinds' customers stand twice in a row, so some of their items
# lie deep. The search in tools/search_hard_levels.py (--refine) found it; dealt with 80 sets of
# nine kinds (seeds 1-100 each, every deal's search settled) the bot without jokers won
# 73.5 % and 2.6 % of the deals could not be won (docs/LEVELS.md).
PATTERN = "A B C B D E F A G H F C B D D E I H G G"

# The nine kinds (A to I) of each harder level from 20 on, in play order: among those 80 sets,
# the ones whose own figures over seeds 1-100 stay inside the band (bot 55-75 %, at most 2 %
# unwinnable, so a margin under the 3 % limit), milder first.
HARD = [
    ("Cookies", "Pie", "Meat", "Burger", "Roasted", "Cake", "Lobster", "Taco", "Croissant"),
    ("Lobster", "Cookies", "Taco", "Roasted", "Burger", "Pie", "Steak", "Sandwich", "HotDog"),
    ("Pie", "Taco", "Roasted", "Cake", "Cookies", "Donut", "Sandwich", "Croissant", "Steak"),
    ("Sandwich", "Cake", "HotDog", "Cookies", "Donut", "French", "Burger", "Nigiri", "Sushi"),
    ("Sandwich", "HotDog", "Nigiri", "Croissant", "French", "Cake", "Burger", "Taco", "Sushi"),
    ("French", "HotDog", "Steak", "Sandwich", "Pie", "Roasted", "Lobster", "Sushi", "Taco"),
    ("HotDog", "Sushi", "Burger", "Cookies", "Nigiri", "Sandwich", "Lobster", "French", "Taco"),
    ("Taco", "Cake", "Sushi", "Nigiri", "Croissant", "HotDog", "Burger", "Meat", "Steak"),
    ("Roasted", "Cookies", "Taco", "Croissant", "Nigiri", "Sushi", "Steak", "HotDog", "Meat"),
    ("Lobster", "Taco", "Meat", "Donut", "Pie", "Steak", "HotDog", "Cake", "Sushi"),
    ("Lobster", "Sushi", "Donut", "Steak", "Cake", "Sandwich", "Burger", "HotDog", "Nigiri"),
    ("Lobster", "Croissant", "Nigiri", "Sandwich", "Taco", "Cake", "Pie", "Cookies", "Roasted"),
    ("Cake", "Steak", "Donut", "French", "Nigiri", "Lobster", "Pie", "Croissant", "Taco"),
    ("Burger", "Meat", "Cake", "Sandwich", "Roasted", "Croissant", "Donut", "Sushi", "French"),
    ("Sandwich", "French", "Pie", "Nigiri", "Cake", "Donut", "Burger", "Roasted", "Steak"),
    ("Taco", "Donut", "Sandwich", "Burger", "Lobster", "Steak", "Meat", "Roasted", "Pie"),
    ("Burger", "Donut", "Steak", "Nigiri", "Croissant", "HotDog", "Meat", "Pie", "Sandwich"),
]


def hard_level(n):
    """The groups of level n when it is one of the many-kinds levels (every fifth from 10), or None."""
    if n < 10 or n % 5:
        return None
    if n < 20:
        # Milder: levels up to 15 may deal no unwinnable game at all.
        kinds, customers, first = 8, 18, (n // 5) % len(KINDS)
        pool = [KINDS[(first + i) % len(KINDS)] for i in range(kinds)]
        return [(pool[i % kinds], 1) for i in range(customers)]
    kinds = HARD[(n - 20) // 5]
    return [(kinds[ord(letter) - ord("A")], 1) for letter in PATTERN.split()]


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
    # Written beside it and moved over it, so a game or analyser starting meanwhile never reads half a table.
    part = path.with_suffix(".json.part")
    part.write_text(text)
    os.replace(part, path)


if __name__ == "__main__":
    main()
