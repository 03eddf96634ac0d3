#!/usr/bin/env python3
"""The layer check refuses what it must and passes what it may."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


BASE = {
    "platform/base/Env.h": "",
    "foundation/Parser.h": '#include "platform/base/Env.h"\n',
    "host/PileData.h": '#include "foundation/Parser.h"\n#include <vector>\n',
    "gui/framework/DlgBase.h": '#include "host/PileData.h"\n#include <QDialog>\n#include "ui_dlg.h"\n',
    "gui/pile/PileDlg.h": '#include "gui/framework/DlgBase.h"\n',
}


class CheckLayers(unittest.TestCase):
    def errors(self, extra):
        return check_layers.check(tree({**BASE, **extra}))

    def test_a_sound_tree_passes(self):
        self.assertEqual(self.errors({}), [])

    def test_refused(self):
        cases = [
            ("upward", {"host/Recalc.cpp": '#include "gui/pile/PileDlg.h"\n'}, "a layer above it"),
            ("upward within gui", {"gui/framework/Look.cpp": '#include "gui/pile/PileDlg.h"\n'}, "a layer above it"),
            ("bare name", {"host/Recalc.cpp": '#include "PileData.h"\n'}, "name the header from the project root"),
            ("Qt in the data road", {"host/Recalc.cpp": "#include <QString>\n"}, "read without Qt"),
            ("library includes a test header",
             {"host/tests/Helpers.h": "", "host/Recalc.cpp": '#include "host/tests/Helpers.h"\n'},
             "outside the libraries"),
            ("folder without a layer", {"newdir/X.cpp": ""}, "no place in the layer order"),
        ]
        for name, extra, message in cases:
            with self.subTest(name):
                errors = self.errors(extra)
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(message, errors[0])

    def test_allowed(self):
        cases = [
            ("tests include anything", {"platform/base/tests/T.cpp": '#include "gui/pile/PileDlg.h"\n#include <QWidget>\n'}),
            ("benchmarks include anything", {"bench/b.cpp": '#include "gui/pile/PileDlg.h"\n'}),
            ("same layer", {"loads/L.h": "", "reports/R.cpp": '#include "loads/L.h"\n'}),
            ("std headers in the data road", {"host/Q.cpp": "#include <queue>\n"}),
            ("the window glue of the foundation", {"foundation/qt/C.cpp": "#include <QComboBox>\n"}),
            ("a system header in quotes", {"host/Q.cpp": '#include "lua5.4/lua.h"\n'}),
        ]
        for name, extra in cases:
            with self.subTest(name):
                self.assertEqual(self.errors(extra), [])


if __name__ == "__main__":
    unittest.main()
