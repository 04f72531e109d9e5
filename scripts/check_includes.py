#!/usr/bin/env python3
"""Checks the include graph against the module map in README.md.

Every file under src/ and app/ belongs to a module: src/platform/NAME/ is the platform module
"platform/NAME", src/NAME/ the game folder NAME, app/tools/ the build-time tools ("tools") and
the rest of app/ the module "app". Each line of the
README's module table names a module and the modules it may include:

    | `gameplay` | ui, storage, config, platform/core, ... |

An #include "..." that reaches another module not on its list is reported as FILE:LINE and the
check fails, as does a file in a module the table has no line for. The table itself must
stack one way: a line names only modules of the lines above it, so the allowed edges have no
cycle. Includes of the
backends' headers (an include with angle brackets, or a quoted one that names no file of the
tree) are checked against BACKENDS: each backend is included only by the engine module that
wraps it (nlohmann's JSON by any module of the engine layer) and by the build-time tools.

Game code (src/ outside src/platform/, and app/ outside the tools) reaches JSON through the
engine's types only: a game .cpp file that includes nlohmann's full header <nlohmann/json.hpp>,
directly or through any chain of the tree's headers, is reported with the chain and fails the
check (<nlohmann/json_fwd.hpp> is fine). --json-reach lists the game .cpp files that reach it.
--graph prints the measured edges between modules instead.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
ENGINE = "the engine layer"
# Every backend the build links: (name, header prefixes, the modules that may include it).
# ENGINE means any module under src/platform/.
BACKENDS = (
    ("nlohmann's JSON", ("nlohmann/",), (ENGINE,)),
    ("OpenSSL", ("openssl/",), ("platform/codec",)),
    ("SQLite", ("sqlite3",), ("platform/prefs",)),
    ("stb", ("stb/", "stb_"), ("platform/codec",)),
    ("curl", ("curl/",), ("platform/net",)),
    ("Bullet", ("btBulletDynamicsCommon", "btBulletCollisionCommon", "BulletCollision/",
                "BulletDynamics/", "LinearMath/", "Bullet"), ("platform/physics",)),
    ("OpenAL", ("AL/",), ("platform/audio",)),
    ("libsndfile", ("sndfile",), ("platform/audio",)),
    ("FreeType", ("ft2build", "freetype/"), ("platform/ui", "platform/window")),
    ("SDL", ("SDL2/", "SDL.h", "SDL_"), ("platform/window",)),
    ("epoxy and OpenGL", ("epoxy/", "GL/", "GLES2/", "GLES3/", "EGL/", "KHR/"),
     ("platform/window",)),
    ("FFmpeg", ("libavcodec/", "libavformat/", "libavutil/", "libavfilter/", "libavdevice/",
                "libswresample/", "libswscale/"), ("platform/video",)),
    # The web build's platform module.
    ("emscripten", ("emscripten/", "emscripten.h"), ("platform/web",)),
)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
FULL_JSON = "nlohmann/json.hpp"


def module_of(rel):
    """Module name of a path relative to the root ("src/platform/core/X.h" -> "core")."""
    parts = rel.split("/")
    if parts[0] == "src" and len(parts) >= 3:
        if parts[1] == "platform":
            return "platform/" + parts[2] if len(parts) >= 4 else None
        return parts[1]
    if parts[0] == "app":
        return "tools" if len(parts) >= 3 and parts[1] == "tools" else "app"
    return None


def backend_of(target):
    """The BACKENDS entry whose headers `target` names, or None."""
    for backend in BACKENDS:
        if target.startswith(backend[1]):
            return backend
    return None


def may_include(backend, module):
    """Whether files of `module` may include the backend's headers (the tools may, always)."""
    owners = backend[2]
    if module == "tools" or module in owners:
        return True
    return ENGINE in owners and module.startswith("platform/")


def read_map(readme):
    """Reads the table rows "| `module` | dep, dep |" of the README's module map section."""
    allowed = {}
    in_map = False
    row = re.compile(r"^\|\s*`([A-Za-z0-9_/]+)`\s*\|\s*([^|]*)\|")
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_map = line.strip().lower() == "## module map"
                continue
            if not in_map:
                continue
            m = row.match(line)
            if not m:
                continue
            deps = [d.strip(" `") for d in m.group(2).replace("—", "").split(",")]
            allowed[m.group(1)] = {d for d in deps if d and d != "-"}
    return allowed


def stack_problems(allowed, readme):
    """Lines of the map that name a module not above them (which would allow a cycle)."""
    problems = []
    above = set()
    for module, deps in allowed.items():
        for dep in sorted(deps - above):
            problems.append(f"{readme}: module map: '{module}' may use '{dep}', which has no "
                            "line above it (the modules must stack one way)")
        above.add(module)
    return problems


def sources(root):
    for top in ("src", "app"):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def resolve(root, rel, target):
    """The path (relative to root) a quoted include names, or None when it is not ours."""
    here = os.path.dirname(rel)
    for candidate in (os.path.join(here, target), os.path.join("src", target), target):
        norm = os.path.normpath(candidate).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, norm)):
            return norm
    return None


def edges(root):
    """Yields (file, line number, from module, to module or None, include text, bracket)."""
    for rel in sources(root):
        src_mod = module_of(rel)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                bracket, target = m.groups()
                dest = None
                if bracket == '"':
                    path = resolve(root, rel, target)
                    dest = module_of(path) if path else None
                yield rel, number, src_mod, dest, target, bracket


def is_game_source(rel):
    """A .cpp file of a game module: src/ outside the engine layer, app/ outside the tools."""
    module = module_of(rel)
    return (rel.endswith((".cpp", ".cc")) and module is not None
            and not module.startswith("platform/") and module != "tools")


def full_json_chains(root):
    """For each game .cpp file that reaches <nlohmann/json.hpp>, the chain of files to it."""
    direct = set()
    quoted = {}
    for rel, _, _, _, target, bracket in edges(root):
        quoted.setdefault(rel, [])
        if bracket == "<" and target == FULL_JSON:
            direct.add(rel)
        elif bracket == '"':
            path = resolve(root, rel, target)
            if path:
                quoted[rel].append(path)
            elif target == FULL_JSON:
                direct.add(rel)
    chains = {}  # file -> its chain to the header, or None; absent while not yet walked

    def chain_of(rel, walking):
        if rel in chains:
            return chains[rel]
        if rel in direct:
            chains[rel] = [rel, f"<{FULL_JSON}>"]
            return chains[rel]
        walking.add(rel)
        found = None
        for path in quoted.get(rel, []):
            if path in walking:
                continue  # an include cycle (guarded by #pragma once) adds nothing
            below = chain_of(path, walking)
            if below:
                found = [rel] + below
                break
        walking.discard(rel)
        chains[rel] = found
        return found

    result = {}
    for rel in sources(root):
        if is_game_source(rel):
            found = chain_of(rel, set())
            if found:
                result[rel] = found
    return result


def check(root, readme):
    allowed = read_map(readme)
    problems = []
    if not allowed:
        return [f"{readme}: no module table found under '## Module map'"]
    problems.extend(stack_problems(allowed, readme))
    for rel, number, src_mod, dest, target, bracket in edges(root):
        where = f"{rel}:{number}"
        if src_mod is None:
            continue
        if src_mod not in allowed:
            problems.append(f"{where}: module '{src_mod}' has no line in the module map")
            allowed[src_mod] = set()  # report it once
            continue
        if bracket == "<" or (dest is None and resolve(root, rel, target) is None):
            backend = backend_of(target)
            if backend and not may_include(backend, src_mod):
                problems.append(f"{where}: backend header <{target}> ({backend[0]}) outside "
                                f"{' and '.join(backend[2])}")
            continue
        if dest is None or dest == src_mod:
            continue
        if dest not in allowed[src_mod]:
            problems.append(f"{where}: '{src_mod}' may not include '{dest}' (\"{target}\")")
    for rel, chain in sorted(full_json_chains(root).items()):
        problems.append(f"{rel}: game code reaches nlohmann's full header: {' -> '.join(chain)}")
    return problems


def graph(root):
    counts = {}
    for _, _, src_mod, dest, _, _ in edges(root):
        if src_mod and dest and dest != src_mod:
            counts[(src_mod, dest)] = counts.get((src_mod, dest), 0) + 1
    for (a, b), n in sorted(counts.items()):
        back = " (cycle)" if (b, a) in counts else ""
        print(f"{a} -> {b}: {n}{back}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--readme", help="the module map (default: ROOT/README.md)")
    parser.add_argument("--graph", action="store_true", help="print the measured module edges")
    parser.add_argument("--json-reach", action="store_true",
                        help=f"list the game .cpp files that reach <{FULL_JSON}>")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.graph:
        graph(root)
        return 0
    if args.json_reach:
        chains = full_json_chains(root)
        games = sum(1 for rel in sources(root) if is_game_source(rel))
        for rel, chain in sorted(chains.items()):
            print(" -> ".join(chain))
        print(f"{len(chains)} of {games} game .cpp files reach <{FULL_JSON}>")
        return 0
    problems = check(root, args.readme or os.path.join(root, "README.md"))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"include check: {len(problems)} edge(s) the module map does not allow", file=sys.stderr)
        return 1
    print("include check: every include follows the module map")
    return 0


if __name__ == "__main__":
    sys.exit(main())
