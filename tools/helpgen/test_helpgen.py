#!/usr/bin/env python3
"""Tests of the help generator: python3 -m unittest test_helpgen (in this
folder) or python3 test_helpgen.py."""

import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_hlp  # noqa: E402
import helpgen    # noqa: E402


def build(source_text, folder):
    src = os.path.join(folder, "help.txt")
    out = os.path.join(folder, "Help", "OUT.HLP")
    with open(src, "w", encoding="utf-8") as f:
        f.write(source_text)
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        rc = helpgen.main(["helpgen.py", src, out])
    return rc, out, err.getvalue()


def internal_file(data, name):
    return check_hlp.find(
        data, check_hlp.u32(data, 4), name.encode(), check_hlp.name_key,
        lambda d, p: (check_hlp.name_key(d, p)[0],
                      check_hlp.u32(d, check_hlp.name_key(d, p)[1]),
                      check_hlp.name_key(d, p)[1] + 4))


def context_offset(data, context_id):
    h = check_hlp.context_hash(context_id)
    h -= (h & 0x80000000) << 1
    return check_hlp.find(
        data, internal_file(data, "|CONTEXT"), h, check_hlp.long_key,
        lambda d, p: struct.unpack_from("<iI", d, p) + (p + 8,))


class ShippedHelpTest(unittest.TestCase):
    """The product's own help file, as the program opens it."""

    def setUp(self):
        with open(os.path.join(HERE, "horalign_help.txt"),
                  encoding="utf-8") as f:
            self.text = f.read()
        self.tmp = tempfile.TemporaryDirectory()
        rc, out, err = build(self.text, self.tmp.name)
        self.assertEqual(rc, 0, err)
        with open(out, "rb") as f:
            self.data = f.read()

    def tearDown(self):
        self.tmp.cleanup()

    def test_every_topic_resolves_to_its_title(self):
        topics = helpgen.parse_source(self.text).topics
        self.assertEqual(topics[0].id, "IDH_Introduction")
        for t in topics:
            self.assertEqual(check_hlp.check(self.data, t.id), t.title)

    def test_introduction_is_contents_and_map_number_1(self):
        # Wine's viewer opens HELP_CONTENTS / HELP_FINDER at the contents
        # topic and HELP_CONTEXT n through |CTXOMAP.
        intro = context_offset(self.data, "IDH_Introduction")
        sysf = internal_file(self.data, "|SYSTEM") + 9
        pos, contents = sysf + 12, None
        while pos < sysf + check_hlp.u32(self.data, sysf - 5):
            kind, size = struct.unpack_from("<HH", self.data, pos)
            if kind == 3:
                contents = check_hlp.u32(self.data, pos + 4)
            pos += 4 + size
        self.assertEqual(contents, intro)
        omap = internal_file(self.data, "|CTXOMAP") + 9
        count = check_hlp.u16(self.data, omap)
        maps = dict(struct.unpack_from("<iI", self.data, omap + 2 + 8 * i)
                    for i in range(count))
        self.assertEqual(maps[1], intro)


class LargeHelpTest(unittest.TestCase):
    def test_many_topics_need_index_pages_and_many_blocks(self):
        # 700 topics: |CONTEXT and |TTLBTREE get index pages, |TOPIC spans
        # many 4 KB blocks, and records cross block boundaries.
        lines = [".contents T0"]
        for i in range(700):
            lines += [".topic T%d %d" % (i, i + 1),
                      ".title Topic number %d with a rather long title" % i,
                      ".keywords Word %d; Other word %d" % (i, i),
                      "Text of topic %d, see {the next|T%d}." % (i, (i + 1) % 700),
                      ".item %s" % ("long item text " * 20), ""]
        with tempfile.TemporaryDirectory() as tmp:
            rc, out, err = build("\n".join(lines), tmp)
            self.assertEqual(rc, 0, err)
            with open(out, "rb") as f:
                data = f.read()
        ctx = internal_file(data, "|CONTEXT")
        self.assertGreater(check_hlp.u16(data, ctx + 9 + 32), 1)  # levels
        for i in range(700):
            self.assertEqual(check_hlp.check(data, "T%d" % i),
                             "Topic number %d with a rather long title" % i)


class BadSourceTest(unittest.TestCase):
    CASES = [
        ("text before topic\n", "text before the first .topic"),
        (".topic A\nno title\n", "no .title"),
        (".topic A\n.title A\n.topic A\n.title B\n", "already defined"),
        (".topic A\n.title A\nsee {x|B}\n", "jump to unknown topic B"),
        (".topic A\n.title A\nsee {x|A\n", "without closing"),
        (".topic A\n.title A\nsome *bold\n", "without closing '*'"),
        (".topic A-1\n.title A\n", "CONTEXT_ID"),
        (".topic A 1\n.title A\n.topic B 1\n.title B\n", "map number 1"),
        (".contents Z\n.topic A\n.title A\n", "contents topic Z"),
        (".topic A\n.title A\n.bogus\n", "unknown directive .bogus"),
        (".topic A\n.title A\ntext \u20ac\u2603\n", "Windows-1252"),
        (".caption %s\n.topic A\n.title A\n" % ("x" * 51), "caption"),
        ("# nothing\n", "no .topic"),
    ]

    def test_bad_sources_are_refused_with_a_message(self):
        for text, message in self.CASES:
            with self.subTest(text=text), tempfile.TemporaryDirectory() as tmp:
                rc, out, err = build(text, tmp)
                self.assertEqual(rc, 1)
                self.assertIn(message, err)
                self.assertTrue(err.startswith("helpgen: "))
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
