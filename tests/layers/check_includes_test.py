#!/usr/bin/env python3
"""The layer check on a small made-up repository: it passes the sound one and names each fault."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_includes.py")
CMAKE = """\
rk77_layer(ui DEPS ZLIB::ZLIB)
rk77_layer(encode DEPS rk77_ui PkgConfig::CAIRO)
# rk77_layer(old DEPS rk77_ui) is a comment, not a layer
rk77_layer(core DEPS rk77_encode)
rk77_layer(link DEPS rk77_core)
rk77_layer(plot DEPS rk77_core)
rk77_layer(shell DEPS rk77_plot rk77_link)
"""
README = """\
| folder | holds | may use |
|---|---|---|
| `src/ui` | the screen | nothing of the program |
| `src/encode` | encoders | ui |
| `src/core` | the state | encode and below |
| `src/link` | the link | core and below |
| `src/plot` | the page | core and below |
| `src/shell` | the menus | everything |
"""


class LayerCheck(unittest.TestCase):
    def run_check(self, cmake=CMAKE, readme=README, files=None):
        files = files or {"core/state.h": '#include "encode/png.h"\n#include "ui/screen.h"\n'}
        with tempfile.TemporaryDirectory() as repo:
            root = pathlib.Path(repo)
            (root / "CMakeLists.txt").write_text(cmake)
            (root / "README.md").write_text(readme)
            for name, text in files.items():
                (root / "src" / name).parent.mkdir(parents=True, exist_ok=True)
                (root / "src" / name).write_text(text)
            run = subprocess.run([sys.executable, CHECK, repo], capture_output=True, text=True)
            return run.returncode, (run.stdout + run.stderr).replace(repo + "/", "")

    def test_the_sound_repository_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("6 layers, 2 includes checked, 0 faults", out)

    def test_each_fault_is_named(self):
        cases = [
            ("an upward include", {"files": {"core/a.cpp": '#include "plot/page.h"\n'}},
             "src/core/a.cpp:1: core/ may not include plot/page.h"),
            ("a sideways include", {"files": {"plot/a.cpp": '\n#include "link/port.h"\n'}},
             "src/plot/a.cpp:2: plot/ may not include link/port.h"),
            ("a folder without a layer", {"files": {"extra/a.cpp": ""}},
             "src/extra/a.cpp:1: folder extra/ is not in the layer table"),
            ("README gives more than CMake",
             {"readme": README.replace("| encoders | ui |", "| encoders | nothing of the program |")},
             'README.md:4: src/encode may use "nothing of the program" but CMake gives it "ui"'),
            ("README gives less than CMake",
             {"readme": README.replace("| the page | core and below |", "| the page | core |")},
             'README.md:7: src/plot may use "core" but CMake gives it "core and below"'),
            ("a row below one it uses",
             {"readme": README.replace("| `src/ui` | the screen | nothing of the program |\n", "")
              + "| `src/ui` | the screen | nothing of the program |\n"},
             "README.md:3: src/encode uses ui, not above it"),
            ("a layer without a row",
             {"readme": README.replace("| `src/link` | the link | core and below |\n", "")},
             "README.md:1: the Layout table has no row for src/link"),
            ("a row CMake has no layer for",
             {"readme": README + "| `src/extra` | more | ui |\n"},
             "README.md:9: src/extra is not a layer of CMakeLists.txt"),
            ("a link to no layer", {"cmake": CMAKE + "rk77_layer(batch DEPS rk77_gone)\n"},
             "CMakeLists.txt: batch links with rk77_gone, no layer"),
        ]
        for name, change, fault in cases:
            with self.subTest(name):
                code, out = self.run_check(**change)
                self.assertEqual(code, 1, out)
                self.assertIn(fault, out)


if __name__ == "__main__":
    unittest.main()
