#!/usr/bin/env python3
"""Runs scripts/check_includes.py on small trees written to a temporary folder."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_includes.py")

README = """# Fixture

## Module map

| module | may use | what it holds |
|---|---|---|
| `platform/base` | — | base layer |
| `platform/codec` | platform/base | codecs and pictures |
| `platform/prefs` | platform/base | preference store |
| `platform/core` | platform/base, platform/codec, platform/prefs | engine core |
| `platform/ui` | platform/core | canvas |
| `platform/audio` | platform/core | sound |
| `platform/net` | platform/core | web requests |
| `platform/physics` | platform/core | physics |
| `platform/video` | platform/core | video |
| `platform/window` | platform/core, platform/ui | window |
| `platform/web` | platform/core | browser |
| `tools` | platform/core | build-time tools |
| `ui` | platform/core, platform/ui | toolkit |
| `shell` | platform/core, ui | screens |
| `app` | platform/core, ui, shell | executable |

## Next section

| `gameplay` | shell | a table row outside the map is not read |
"""

# A tree that follows the map: includes down the stack, a same-module include, a relative one,
# a standard header, and a backend header inside the engine layer.
CLEAN = {
    "src/platform/base/Pool.h": "#pragma once\n",
    "src/platform/codec/Codec.h": '#pragma once\n#include "platform/base/Pool.h"\n',
    "src/platform/prefs/Prefs.h": '#pragma once\n#include "platform/base/Pool.h"\n',
    "src/platform/core/Log.h": '#pragma once\n#include <string>\n#include "platform/prefs/Prefs.h"\n',
    "src/platform/core/Json.cpp": '#include <nlohmann/json.hpp>\n#include "platform/core/Log.h"\n',
    "src/platform/ui/Text.h": '#pragma once\n#include "platform/core/Log.h"\n',
    "src/ui/Base.h": '#pragma once\n#include "platform/ui/Text.h"\n#include "Other.h"\n',
    "src/ui/Other.h": "#pragma once\n",
    "src/shell/Game.cpp": '#include "ui/Base.h"\n  #  include "platform/core/Log.h"\n',
    "app/main.cpp": '#include "shell/Game.h"\n#include "ui/Base.h"\n',
}


# One header of each backend the build links: (header, the module that wraps it, another
# engine module that may not include it).
BACKEND_PLANTS = [
    ("openssl/evp.h", "src/platform/codec", "src/platform/core"),
    ("openssl/crypto.h", "src/platform/codec", "src/platform/net"),
    ("sqlite3.h", "src/platform/prefs", "src/platform/core"),
    ("sqlite3.h", "src/platform/prefs", "src/platform/ui"),
    ("stb/stb_image_write.h", "src/platform/codec", "src/platform/core"),
    ("stb/stb_image.h", "src/platform/codec", "src/platform/window"),
    ("curl/curl.h", "src/platform/net", "src/platform/core"),
    ("btBulletDynamicsCommon.h", "src/platform/physics", "src/platform/core"),
    ("BulletCollision/CollisionDispatch/btSimulationIslandManager.h", "src/platform/physics",
     "src/platform/ui"),
    ("AL/al.h", "src/platform/audio", "src/platform/video"),
    ("sndfile.h", "src/platform/audio", "src/platform/core"),
    ("ft2build.h", "src/platform/ui", "src/platform/audio"),
    ("SDL2/SDL.h", "src/platform/window", "src/platform/core"),
    ("epoxy/gl.h", "src/platform/window", "src/platform/ui"),
    ("GL/gl.h", "src/platform/window", "src/platform/video"),
    ("libavcodec/avcodec.h", "src/platform/video", "src/platform/window"),
    ("libavformat/avformat.h", "src/platform/video", "src/platform/net"),
    ("libavutil/imgutils.h", "src/platform/video", "src/platform/core"),
    ("libswscale/swscale.h", "src/platform/video", "src/platform/ui"),
    ("emscripten/html5.h", "src/platform/web", "src/platform/window"),
]


def write_tree(root, files, readme=README):
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme)
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run(root):
    result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True,
                            text=True, check=False)
    return result.returncode, result.stderr


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_follows_the_map_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            code, err = run(root)
            self.assertEqual(code, 0, err)

    def test_a_planted_edge_fails_naming_file_and_line(self):
        cases = [
            # (file, text, what the report must say)
            ("src/ui/Base.h", '#pragma once\n\n#include "shell/Game.h"\n',
             "src/ui/Base.h:3: 'ui' may not include 'shell'"),
            ("src/platform/core/Log.h", '#pragma once\n#include "platform/ui/Text.h"\n',
             "src/platform/core/Log.h:2: 'platform/core' may not include 'platform/ui'"),
            ("src/shell/Game.cpp", '#include "ui/Base.h"\n#include <nlohmann/json.hpp>\n',
             "src/shell/Game.cpp:2: backend header <nlohmann/json.hpp> (nlohmann's JSON) outside "
             "the engine layer"),
            ("src/gameplay/Ball.cpp", '#include "shell/Game.h"\n',
             "src/gameplay/Ball.cpp:1: module 'gameplay' has no line in the module map"),
            # Up the engine stack, and across to a module beside it.
            ("src/platform/base/Pool.h", '#pragma once\n#include "platform/core/Log.h"\n',
             "src/platform/base/Pool.h:2: 'platform/base' may not include 'platform/core'"),
            ("src/platform/prefs/Prefs.cpp", '#include "platform/codec/Codec.h"\n',
             "src/platform/prefs/Prefs.cpp:1: 'platform/prefs' may not include 'platform/codec'"),
        ]
        for rel, text, expected in cases:
            with self.subTest(file=rel), tempfile.TemporaryDirectory() as root:
                files = dict(CLEAN)
                files["src/shell/Game.h"] = "#pragma once\n"
                files[rel] = text
                write_tree(root, files)
                code, err = run(root)
                self.assertEqual(code, 1, err)
                self.assertIn(expected, err)

    def test_each_backend_passes_in_its_own_module_and_in_the_tools(self):
        with tempfile.TemporaryDirectory() as root:
            files = dict(CLEAN)
            for header, owner, _ in BACKEND_PLANTS:
                files[f"{owner}/Uses{len(files)}.cpp"] = f"#include <{header}>\n"
                files[f"app/tools/Uses{len(files)}.cpp"] = f"#include <{header}>\n"
            write_tree(root, files)
            code, err = run(root)
            self.assertEqual(code, 0, err)

    def test_each_backend_fails_outside_its_module(self):
        # Planted in a game module, in another engine module, and as a quoted include.
        for header, _, other in BACKEND_PLANTS:
            plants = [("src/shell/Glass.cpp", f'#include "ui/Base.h"\n#include <{header}>\n'),
                      ("src/shell/Glass.cpp", f'#include "ui/Base.h"\n#include "{header}"\n'),
                      (f"{other}/Glass.cpp", f'#include "platform/core/Log.h"\n#include <{header}>\n')]
            for rel, text in plants:
                with self.subTest(header=header, file=rel, text=text), \
                        tempfile.TemporaryDirectory() as root:
                    files = dict(CLEAN)
                    files[rel] = text
                    write_tree(root, files)
                    code, err = run(root)
                    self.assertEqual(code, 1, err)
                    self.assertIn(f"{rel}:2: backend header <{header}>", err)

    def test_a_quoted_include_of_a_file_of_the_tree_is_not_a_backend(self):
        # A project header whose name starts like a backend's (SDL_, stb_) is ours.
        with tempfile.TemporaryDirectory() as root:
            files = dict(CLEAN)
            files["src/ui/stb_like.h"] = "#pragma once\n"
            files["src/shell/SDL_names.h"] = "#pragma once\n"
            files["src/shell/Uses.cpp"] = '#include "ui/stb_like.h"\n#include "SDL_names.h"\n'
            write_tree(root, files)
            code, err = run(root)
            self.assertEqual(code, 0, err)

    def test_a_module_may_use_only_what_its_own_line_names(self):
        # shell may use ui, and ui may use platform/ui, but shell's line does not name
        # platform/ui: uses are not inherited down the stack.
        with tempfile.TemporaryDirectory() as root:
            files = dict(CLEAN)
            files["src/shell/Game.cpp"] = '#include "platform/ui/Text.h"\n'
            write_tree(root, files)
            code, err = run(root)
            self.assertEqual(code, 1)
            self.assertIn("src/shell/Game.cpp:1: 'shell' may not include 'platform/ui'", err)

    def test_a_map_that_does_not_stack_one_way_fails(self):
        # A line that names itself, a line below it, or a module with no line would let two
        # modules include each other.
        cases = [
            ("| `platform/base` | — |", "| `platform/base` | platform/core |",
             "module map: 'platform/base' may use 'platform/core', which has no line above it"),
            ("| `platform/codec` | platform/base |", "| `platform/codec` | platform/codec |",
             "module map: 'platform/codec' may use 'platform/codec', which has no line above it"),
            ("| `shell` | platform/core, ui |", "| `shell` | platform/core, ui, screens |",
             "module map: 'shell' may use 'screens', which has no line above it"),
        ]
        for old, new, expected in cases:
            with self.subTest(line=new), tempfile.TemporaryDirectory() as root:
                self.assertIn(old, README)
                write_tree(root, CLEAN, readme=README.replace(old, new))
    def test_game_code_reaching_the_full_json_header_through_headers_fails(self):
        # The engine's reader header reaches the full header: every game .cpp that includes it,
        # however deep, is named with its chain; json_fwd, engine files and tools are fine.
        base = dict(CLEAN)
        base["src/platform/core/Json.h"] = '#pragma once\n#include <nlohmann/json_fwd.hpp>\n'
        base["src/platform/core/Deep.h"] = '#pragma once\n#include <nlohmann/json.hpp>\n'
        base["src/platform/core/Glue.h"] = '#pragma once\n#include "platform/core/Deep.h"\n'
        base["src/platform/core/Uses.cpp"] = '#include "platform/core/Glue.h"\n'
        base["app/tools/Packer.cpp"] = '#include "platform/core/Glue.h"\n'
        cases = [
            ("src/shell/Game.cpp", '#include "ui/Base.h"\n#include "platform/core/Glue.h"\n',
             "src/shell/Game.cpp: game code reaches nlohmann's full header: src/shell/Game.cpp -> "
             "src/platform/core/Glue.h -> src/platform/core/Deep.h -> <nlohmann/json.hpp>"),
            # Through a game header, and with an include cycle on the way.
            ("src/ui/Other.h", '#pragma once\n#include "Base.h"\n#include "platform/core/Glue.h"\n',
             "src/shell/Game.cpp: game code reaches nlohmann's full header: src/shell/Game.cpp -> "
             "src/ui/Base.h -> src/ui/Other.h -> src/platform/core/Glue.h"),
            ("app/main.cpp", '#include "ui/Base.h"\n#include "Json.h"\n',
             "app/main.cpp: game code reaches nlohmann's full header: app/main.cpp -> "
             "<nlohmann/json.hpp>"),
        ]
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, base)
            code, err = run(root)
            self.assertEqual(code, 0, err)
        for rel, text, expected in cases:
            with self.subTest(file=rel), tempfile.TemporaryDirectory() as root:
                files = dict(base)
                files[rel] = text
                if rel == "app/main.cpp":
                    files["app/Json.h"] = '#pragma once\n#include "nlohmann/json.hpp"\n'
                    expected = expected.replace("app/main.cpp -> <", "app/main.cpp -> app/Json.h -> <")
                write_tree(root, files)
                code, err = run(root)
                self.assertEqual(code, 1, err)
                self.assertIn(expected, err)

    def test_a_readme_without_the_map_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN, readme="# Fixture\n\nNo map here.\n")
            code, err = run(root)
            self.assertEqual(code, 1)
            self.assertIn("no module table", err)

    def test_the_project_itself_follows_its_map(self):
        code, err = run(os.path.join(os.path.dirname(CHECKER), ".."))
        self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
