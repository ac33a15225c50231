#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy over the tracked C++ sources that a build compiles
# (its compile_commands.json); any finding fails. Usage: scripts/tidy.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

# Tracked .cpp files the build compiles for this machine (the Windows layer is not among them).
# clang-tidy reads a copy of the compilation database without the precompiled headers, which are
# GCC's (clang cannot read them), so that each file is checked with the includes it names.
database="$build/tidy"
mkdir -p "$database"
mapfile -t files < <(python3 - "$build/compile_commands.json" "$database/compile_commands.json" <<'PY'
import json, os, re, subprocess, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -Winvalid-pch -include \S+/cmake_pch\.hxx", "", entry["command"])
json.dump(entries, open(sys.argv[2], "w"), indent=1)
compiled = {os.path.realpath(entry["file"]) for entry in entries}
tracked = subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True, check=True).stdout.split()
for name in tracked:
    if os.path.realpath(name) in compiled:
        print("^" + os.path.realpath(name).replace(".", "\\.").replace("+", "\\+") + "$")
PY
)

# clang 16 spells C++23 "c++2b", and libstdc++ 12 declares std::expected only for a compiler
# that reports C++20 concepts in full.
run-clang-tidy-16 -p "$database" -j 2 -quiet \
  -extra-arg=-std=c++2b -extra-arg=-U__cpp_concepts -extra-arg=-D__cpp_concepts=202002L \
  -extra-arg=-Wno-builtin-macro-redefined -extra-arg=-Wno-unknown-warning-option \
  "${files[@]}"
