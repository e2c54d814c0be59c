"""tools/check_layers.py over a small tree in a temporary folder: a clean tree passes, and each
planted fault (a circle, a link or an include up the ranks, an unranked target, one made by a
function) fails naming what is wrong."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[3] / "tools"

# base: links engine; stages: links base; top: links stages. "later" is ranked before it exists.
LAYERS = "# bottom first\nbase\nstages later\ntop\n"
TREE = {
    "CMakeLists.txt": "add_subdirectory(base)\nadd_subdirectory(stages)\nadd_subdirectory(top)\n",
    "base/CMakeLists.txt": "add_library(base STATIC Base.cpp)\n",
    "base/Base.h": "#pragma once\n",
    "base/Base.cpp": '#include "base/Base.h"\n',
    "stages/CMakeLists.txt": "# the stages\nadd_library(stages STATIC\n  Stage.cpp # one stage\n)\n"
                             "target_link_libraries(stages PUBLIC base Qt6::Core PRIVATE m)\n",
    "stages/Stage.h": '#pragma once\n#include "base/Base.h"\n',
    "stages/Stage.cpp": '#include "stages/Stage.h"\n#include <vector>\n',
    "top/CMakeLists.txt": "add_executable(top main.cpp)\ntarget_link_libraries(top PRIVATE stages)\n",
    "top/main.cpp": '#include "stages/Stage.h"\n#include "top/Missing.h"\n',
    # The tests stand above everything and are not read.
    "tests/CMakeLists.txt": "add_executable(test_base T.cpp)\ntarget_link_libraries(test_base top)\n",
    "tests/T.cpp": '#include "top/main.cpp"\n',
}


def run_check(changes):
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        subprocess.run(["git", "init", "-q"], cwd=root, check=True)
        for name, text in {**TREE, **changes}.items():
            if text is None:
                continue
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        layers = root / "layers.txt"
        layers.write_text(changes.get("layers", LAYERS))
        result = subprocess.run([sys.executable, str(TOOLS / "check_layers.py"), "--root", str(root), "--layers",
                                 str(layers)], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_stacks_as_ranked_passes(self):
        code, output = run_check({})
        self.assertEqual((code, output), (0, ""))

    def test_each_planted_fault_fails_naming_it(self):
        cases = {
            "a link across one rank": (
                {"layers": "base\nstages later top\n"},
                None),
            "a circle of links": (
                {"layers": "base\nstages top\n",
                 "stages/CMakeLists.txt": TREE["stages/CMakeLists.txt"] + "target_link_libraries(stages PRIVATE top)\n"},
                ["circle", "stages -> top: stages/CMakeLists.txt:6 links top", "top -> stages: top/CMakeLists.txt:2"]),
            "a circle through an include": (
                {"layers": "base\nstages top\n", "top/Top.h": "#pragma once\n",
                 "stages/Stage.cpp": '#include "top/Top.h"\n'},
                ["circle", "stages -> top: stages/Stage.cpp:1 includes top/Top.h"]),
            "a link up the ranks": (
                {"base/CMakeLists.txt": "add_library(base STATIC Base.cpp)\ntarget_link_libraries(base stages)\n"},
                ["base reaches up to stages, ranked above it: base/CMakeLists.txt:2 links stages"]),
            "an include up the ranks without a link": (
                {"base/Base.cpp": '#include "base/Base.h"\n\n#  include "stages/Stage.h"\n'},
                ["base reaches up to stages, ranked above it: base/Base.cpp:3 includes stages/Stage.h"]),
            "a header found beside the includer": (
                {"top/Top.h": "#pragma once\n", "base/Base.h": '#pragma once\n#include "../top/Top.h"\n'},
                ["base reaches up to top"]),
            "an unranked target": (
                {"layers": "base\nstages\n"},
                ["top (top/CMakeLists.txt:1) is not ranked"]),
            "a name ranked twice": (
                {"layers": LAYERS + "base\n"},
                ["base is ranked twice"]),
            "a target made and linked by a function": (
                {"CMakeLists.txt": "function(add_stage name)\n  cmake_parse_arguments(ARG \"\" \"\" \"SOURCES;LIBS\" "
                                   "${ARGN})\n  add_library(${name} STATIC ${ARG_SOURCES})\n"
                                   "  target_link_libraries(${name} PRIVATE ${ARG_LIBS})\nendfunction()\n"
                                   + TREE["CMakeLists.txt"],
                 "base/CMakeLists.txt": "add_stage(base SOURCES Base.cpp LIBS top)\n"},
                ["base reaches up to top, ranked above it: CMakeLists.txt:4 links top"]),
            "sources added by a folder read before the target's": (
                {"a/CMakeLists.txt": "target_sources(stages PRIVATE Extra.cpp)\n",
                 "a/Extra.cpp": '#include "top/Top.h"\n', "top/Top.h": "#pragma once\n"},
                ["stages reaches up to top, ranked above it: a/Extra.cpp:1 includes top/Top.h"]),
            "a header no target owns": (
                {"stages/CMakeLists.txt": TREE["stages/CMakeLists.txt"] + "add_library(more STATIC More.cpp)\n",
                 "stages/More.cpp": '#include "stages/Common.h"\n', "stages/Common.h": "#pragma once\n",
                 "layers": "base\nstages more\ntop\n"},
                ["stages/Common.h lies where several targets are defined"]),
        }
        for name, (changes, expected) in cases.items():
            with self.subTest(name):
                code, output = run_check(changes)
                if expected is None:
                    self.assertEqual((code, output), (0, ""))
                    continue
                self.assertEqual(code, 1, output)
                for text in expected:
                    self.assertIn(text, output)

    def test_unreadable_cmake_fails(self):
        code, output = run_check({"base/CMakeLists.txt": "add_library(base STATIC Base.cpp\n"})
        self.assertEqual(code, 1)
        self.assertIn("Cannot read the CMake lists: base/CMakeLists.txt:1: unclosed command", output)


if __name__ == "__main__":
    unittest.main()
