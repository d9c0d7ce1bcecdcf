#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The include checker on small trees written here: each case one file, and whether it passes."""
import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
loader_spec = importlib.util.spec_from_file_location("check_includes", HERE / "check-includes.py")
check_includes = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(check_includes)

CASES = [
    # (file, its text, passes)
    ("layers/A.cpp", '#include "graphics/RGBPicter.h"\n', True),
    ("app/A.cpp", '#include "dialogs/HtmlHlp.h"\n#include "platform/qt/SoundPlayer.h"\n', True),
    ("dialogs/A.cpp", "#include <QDialog>\n", True),
    ("platform/qt/A.cpp", '#include "platform/Resources.h"\n#include <QCursor>\n', True),
    ("graphics/A.cpp", '#include "layers/Layer.h"\n', False),
    ("platform/A.h", '#include "graphics/Zlib.h"\n', False),
    ("dialogs/A.cpp", '#include "app/core/GameState.h"\n', False),
    ("platform/A.cpp", '#include "platform/qt/CompiledResources.h"\n', False),
    ("layers/A.cpp", '#include "platform/qt/SoundPlayer.h"\n', False),
    ("graphics/A.h", "#include <QImage>\n", False),
    ("layers/A.cpp", "#  include <QtCore/QString>\n", False),
    ("platform/A.cpp", "#include <QObject>\n", False),
    ("graphics/A.cpp", "#include <queue>\n#include <zlib.h>\n", True),
    ("app/core/A.cpp", '#include "dialogs/SettingsStore.h"\n#include "pointer/PointerState.h"\n', True),
    ("app/A.cpp", '#include "app/core/Commands.h"\n', True),
    ("app/core/A.h", '#include "app/MainForm.h"\n', False),
    ("app/core/A.cpp", '#include "platform/qt/SoundPlayer.h"\n', False),
    ("app/core/A.cpp", "#include <QString>\n", False),
    ("app/core/A.cpp", "#include <xcb/xcb.h>\n", False),
    ("pointer/A.h", "#include <X11/Xlib.h>\n", False),
    ("app/A.cpp", "#include <xcb/xcb.h>\n", True),
]


class CheckIncludesTest(unittest.TestCase):
    def test_each_case(self):
        for name, text, passes in CASES:
            with self.subTest(file=name, text=text), tempfile.TemporaryDirectory() as folder:
                path = Path(folder) / name
                path.parent.mkdir(parents=True)
                path.write_text(text)
                self.assertEqual(check_includes.problems_in(Path(folder)) == [], passes)


if __name__ == "__main__":
    sys.exit(unittest.main())
