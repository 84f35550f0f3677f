#!/usr/bin/env python3
"""Fails when an include crosses the engine's layers the wrong way.

Reads the module table engine/CMakeLists.txt writes (module -> folders, modules it uses) and
checks every quoted include under engine/, game/, app/ and bench/:
  - an engine module includes only its own headers and those of modules it uses, directly or
    through them; the top unit engine/EngineModules.cpp and the platform may use every module;
  - a header under an `internal/` folder is included only from its own module (tests are
    white-box and may include any header);
  - nothing in engine/ includes game/ or app/;
  - every engine folder belongs to a module, so a new folder cannot slip past the check.
Usage: check_layers.py <engine_layers.json> <project root>
"""
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def closure(modules, name, seen=None):
    seen = set() if seen is None else seen
    for use in modules[name]["uses"]:
        if use not in seen:
            seen.add(use)
            closure(modules, use, seen)
    return seen


def main():
    table, root = sys.argv[1], sys.argv[2]
    with open(table) as f:
        modules = json.load(f)
    owner = {}
    for name, m in modules.items():
        for folder in m["folders"]:
            owner[folder] = name
    allowed = {name: closure(modules, name) | {name} for name in modules}
    everything = set(modules)
    problems = []

    engine_dir = os.path.join(root, "engine")
    for folder in sorted(os.listdir(engine_dir)):
        if os.path.isdir(os.path.join(engine_dir, folder)) and folder != "platform" and folder not in owner:
            problems.append(f"engine/{folder}/ belongs to no module (add it to engine/CMakeLists.txt)")

    for top in ("engine", "game", "app", "bench"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, file)
                rel = os.path.relpath(path, root)
                parts = rel.split(os.sep)
                if top == "engine" and len(parts) > 2 and parts[1] != "platform":
                    me, may_use = owner.get(parts[1]), None
                    if me is None:
                        continue  # reported above
                    may_use = allowed[me]
                else:
                    me, may_use = None, everything  # top unit, platform, game, app, bench
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        inc = match.group(1)
                        where = f"{rel}:{number}: includes {inc}"
                        head = inc.split("/")
                        if top == "engine" and head[0] in ("game", "app"):
                            problems.append(f"{where}: the engine never includes the game or the apps")
                            continue
                        if head[0] != "engine" or len(head) < 3 or head[1] == "platform":
                            continue
                        target = owner.get(head[1])
                        if target is None:
                            problems.append(f"{where}: engine/{head[1]}/ belongs to no module")
                            continue
                        if target not in may_use:
                            problems.append(f"{where}: module '{me}' may not use module '{target}'")
                        elif "internal" in head[2:-1] and target != me:
                            problems.append(f"{where}: internal header of module '{target}'")

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the engine's layers")
        return 1
    print(f"layers hold: {len(modules)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
