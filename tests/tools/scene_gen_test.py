#!/usr/bin/env python3
"""The scene generator's merge simulator: rows that never merge are found, a layout feeding one is refused,
the shipped layouts pass, and the committed files are what the generator writes."""

import os
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "scene_gen"))
sys.dont_write_bytecode = True

import layout_table as t  # noqa: E402


def row_of(*numbers):
    """A row from its members left to right; the leader is the middle one (an odd count)."""
    half = len(numbers) // 2
    return {k - half: n for k, n in enumerate(numbers)}


class Stuck(unittest.TestCase):
    def test_rows(self):
        cases = [
            ((32, 4, 32), (4, 32)),       # the leader keeps the two 32s apart for good
            ((16, 8, 4), (8, 16)),        # a bigger outer member never merges into a smaller inner one
            ((2, 8, 4, 2, 4), (2, 4)),    # ... nor beyond the leader's neighbour
            ((8, 32, 4), None),           # each side falls outward: feeding its end merges in a chain
            ((2, 4, 8, 16, 32, 16, 8, 4, 2), None),
            ((16, 8, 64, 32, 4), (8, 16)),
            ((2,), None),
        ]
        for numbers, pair in cases:
            with self.subTest(row=numbers):
                self.assertEqual(t.stuck(row_of(*numbers)), pair)

    def test_join_chains_toward_the_leader(self):
        row = {-2: 4, -1: 8, 0: 32, 1: 16, 2: 8, 3: 4}
        made = []
        t.join(row, 4, True, made)
        self.assertEqual(made, [8, 16, 32, 64])
        self.assertEqual([row[s] for s in sorted(row)], [4, 8, 64])


class Validate(unittest.TestCase):
    def setUp(self):
        self.saved = dict(t.PLANS)

    def tearDown(self):
        t.PLANS.clear()
        t.PLANS.update(self.saved)

    def test_shipped_layouts_pass(self):
        t.validate()

    def test_a_layout_feeding_a_row_that_never_merges_is_refused(self):
        # 2 -> 4 -> 8, then a 32 on each side of the 8: neither can ever merge with it.
        plan = self.saved[1]._replace(beats=t.line(t.grow(2), "R:h32 L:h32", self.saved[1].beats.split()[4:]))
        t.PLANS[1] = plan
        with self.assertRaises(ValueError) as e:
            t.validate()
        self.assertIn("layout 1: captive 32", str(e.exception))
        self.assertIn("never merges: 32 beside 8", str(e.exception))


class Files(unittest.TestCase):
    def test_committed_files_are_what_the_generator_writes(self):
        r = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "scene_gen", "gen_scenes.py"), "--check"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()
