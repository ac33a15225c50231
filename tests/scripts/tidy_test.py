#!/usr/bin/env python3
"""scripts/tidy.py over three fixture files, two of which define one name: the two are split into
units of their own, and each finding is named at its own file and line, whichever unit read it.

Usage: tidy_test.py SOURCE_DIR SCRATCH_DIR"""

import json
import os
import subprocess
import sys
import unittest

SOURCE_DIR, SCRATCH_DIR = sys.argv[1:3]
FIXTURE = os.path.join(SOURCE_DIR, "tests", "scripts", "tidy_fixture")
FILES = ["clash_a.cpp", "clash_b.cpp", "finding.cpp"]


def run_tidy(*files):
    build = os.path.join(SCRATCH_DIR, "tidy_test_build")
    os.makedirs(build, exist_ok=True)
    entries = [{"directory": build, "file": os.path.join(FIXTURE, name),
                "command": f"/usr/bin/c++ -Wall -Wextra -std=c++23 -o {name}.o -c "
                           + os.path.join(FIXTURE, name)} for name in FILES]
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump(entries, out)
    return subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "scripts", "tidy.py"),
                           "--jobs", "2", build, *files], capture_output=True, text=True)


class Tidy(unittest.TestCase):
    def test_clashing_files_are_split_and_every_finding_keeps_its_place(self):
        result = run_tidy()
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(f"{FIXTURE}/clash_b.cpp:8:1: error: use 'using' instead of 'typedef' "
                      "[modernize-use-using", result.stdout)
        self.assertIn(f"{FIXTURE}/finding.cpp:3:10: error: use nullptr [modernize-use-nullptr",
                      result.stdout)
        self.assertNotIn("redefinition", result.stdout + result.stderr)
        self.assertIn("clang-tidy: 3 files in 2 runs, findings in 2 of them", result.stdout)

    def test_a_named_file_is_checked_alone(self):
        result = run_tidy(os.path.join(FIXTURE, "clash_a.cpp"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("clang-tidy: 1 file in 1 run, no findings", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
