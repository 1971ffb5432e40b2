#!/usr/bin/env python3
"""The layer check: each rule on a one-file fixture tree, and the repository itself."""
import importlib.util
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "check_layers.py"
spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# (file, its text, a piece of the one complaint; None: no complaint)
CASES = [
    ("platform/ui/a.cpp", '#include "game/flow/game_controller.h"\n', "the engine includes game/"),
    ("platform/ui/a.cpp", '#include "programs/twofold/x.h"\n', "the engine includes programs/"),
    ("platform/core/a.cpp", '#include "platform/ui/text.h"\n', "core includes platform/ui/text.h"),
    ("game/flow/a.cpp", '#include "tools/autoplay/autoplay_bot.h"\n', "the game includes tools/"),
    ("tools/x/a.cpp", '#include "programs/twofold/x.h"\n', "programs/ sits above the tools"),
    ("game/flow/a.cpp", '#include "platform/render/gl/gl_renderer.h"\n', "backend header"),
    ("platform/ui/a.cpp", "#include <GL/gl.h>\n", "outside the GL"),
    ("platform/ui/a.cpp", "void F(GameController& c);\n", "the game's GameController"),
    ("platform/app/a.cpp", 'int n = store.Read("coin");\n', 'the game\'s "coin"'),
    ("platform/render/a.cpp", 'Find("squad_64");\n', 'the game\'s "squad_64"'),
    ("platform/app/a.cpp", 'std::string scene = "MainScene";\n', 'the game\'s "MainScene"'),
    # Names in comments, other strings and longer identifiers are not the game's.
    ("platform/app/a.cpp", '// reads "coin" and GameController\n/* "level" */\nint levels = 0;\n', None),
    ("platform/app/a.cpp", 'const char* s = "coins and levels";\nint GameControllerish;\n', None),
    ("programs/twofold/main.cpp", '#include "tools/autoplay/autoplay_bot.h"\n#include "game/flow/scene_names.h"\n', None),
    ("game/flow/a.cpp", 'Read("coin");\n', None),
]


class CheckLayers(unittest.TestCase):
    def test_each_rule_on_one_file(self):
        for rel, text, complaint in CASES:
            with self.subTest(file=rel, text=text), tempfile.TemporaryDirectory() as tmp:
                path = pathlib.Path(tmp) / rel
                path.parent.mkdir(parents=True)
                path.write_text(text)
                found = list(check_layers.problems(pathlib.Path(tmp)))
                if complaint is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(complaint, found[0])
                    self.assertTrue(found[0].startswith(rel + ":"), found[0])

    def test_the_repository_keeps_its_layers(self):
        r = subprocess.run([sys.executable, str(SCRIPT), str(ROOT)], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
