#!/usr/bin/env python3
"""Make a WinHelp 3.1 help file from a short text source.

usage: python3 helpgen.py SOURCE.txt OUTPUT.HLP

The source format is described in README.md beside this script; the binary
layout is written by hlpwrite.py.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hlpwrite  # noqa: E402

CODEPAGE = "cp1252"
ID_RE = re.compile(r"^[A-Za-z0-9_.]+$")


class SourceError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line


class Paragraph:
    def __init__(self, kind, runs, label=""):
        self.kind = kind        # title, heading, text, item, term
        self.runs = runs        # ("text", s) | ("bold", s) | ("jump", s, id)
        self.label = label


class Topic:
    def __init__(self, topic_id, map_number, line):
        self.id = topic_id
        self.map = map_number
        self.line = line
        self.title = None
        self.keywords = []
        self.paragraphs = []


class HelpSource:
    def __init__(self):
        self.help_title = "Help"
        self.copyright = ""
        self.contents = None
        self.contents_line = 0
        self.macros = []
        self.caption = ""
        self.topics = []


def parse_inline(text, line):
    """Split paragraph text into runs: plain text, *bold* and {text|ID}."""
    runs, buf, i = [], "", 0
    mode = "text"            # or "bold"
    jumps = []

    def flush():
        nonlocal buf
        if buf:
            runs.append((mode, buf))
        buf = ""

    while i < len(text):
        ch = text[i]
        if ch == "\\" and i + 1 < len(text):
            buf += text[i + 1]
            i += 2
            continue
        if ch == "*":
            flush()
            mode = "text" if mode == "bold" else "bold"
            i += 1
            continue
        if ch == "{":
            if mode == "bold":
                raise SourceError(line, "a jump may not stand inside *bold*")
            end = text.find("}", i)
            if end < 0:
                raise SourceError(line, "'{' without closing '}'")
            body = text[i + 1:end]
            if "|" not in body:
                raise SourceError(line, "jump must read {text|CONTEXT_ID}")
            label, target = (s.strip() for s in body.rsplit("|", 1))
            if not label or not ID_RE.match(target):
                raise SourceError(line, "bad jump {%s}" % body)
            flush()
            runs.append(("jump", label, target))
            jumps.append((target, line))
            i = end + 1
            continue
        if ch == "}":
            raise SourceError(line, "'}' without opening '{'")
        buf += ch
        i += 1
    if mode == "bold":
        raise SourceError(line, "'*' without closing '*'")
    flush()
    return runs, jumps


def parse_source(text):
    src = HelpSource()
    topic = None
    pending = None          # [kind, label, text, first line]
    jumps = []
    map_seen = {}

    def end_paragraph():
        nonlocal pending
        if pending:
            kind, label, body, first = pending
            runs, js = parse_inline(body.strip(), first)
            if not runs:
                raise SourceError(first, "empty paragraph")
            jumps.extend(js)
            topic.paragraphs.append(Paragraph(kind, runs, label))
        pending = None

    for n, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip()
        if line.startswith("#"):
            continue
        if not line.strip():
            end_paragraph()
            continue
        if line.startswith(".") and not line.startswith(".."):
            end_paragraph()
            word, _, arg = line[1:].partition(" ")
            arg = arg.strip()
            if word == "topic":
                parts = arg.split()
                if not parts or len(parts) > 2 or not ID_RE.match(parts[0]):
                    raise SourceError(n, ".topic needs CONTEXT_ID [MAP_NUMBER]")
                number = None
                if len(parts) == 2:
                    if not parts[1].isdigit():
                        raise SourceError(n, "map number must be a number")
                    number = int(parts[1])
                    if number in map_seen:
                        raise SourceError(n, "map number %d already used on "
                                          "line %d" % (number, map_seen[number]))
                    map_seen[number] = n
                if topic and topic.title is None:
                    raise SourceError(topic.line, "topic has no .title")
                topic = Topic(parts[0], number, n)
                src.topics.append(topic)
            elif word in ("helptitle", "copyright", "contents", "macro",
                          "caption"):
                if topic:
                    raise SourceError(n, ".%s belongs before the first "
                                      ".topic" % word)
                if not arg:
                    raise SourceError(n, ".%s needs a value" % word)
                if word == "helptitle":
                    src.help_title = arg
                elif word == "copyright":
                    src.copyright = arg
                elif word == "caption":
                    src.caption = arg
                elif word == "contents":
                    src.contents, src.contents_line = arg, n
                else:
                    src.macros.append(arg)
            elif topic is None:
                raise SourceError(n, ".%s outside a topic" % word)
            elif word == "title":
                if not arg:
                    raise SourceError(n, ".title needs a text")
                if topic.title is not None:
                    raise SourceError(n, "topic already has a title")
                topic.title = arg
                topic.paragraphs.append(Paragraph("title", [("text", arg)]))
            elif word == "keywords":
                topic.keywords += [k.strip() for k in arg.split(";")
                                   if k.strip()]
            elif word == "heading":
                pending = ["heading", "", arg, n]
                end_paragraph()
            elif word == "item":
                pending = ["item", "", arg, n]
            elif word == "term":
                label, bar, body = arg.partition("|")
                if not bar or not label.strip():
                    raise SourceError(n, ".term needs LABEL | text")
                pending = ["term", label.strip(), body.strip(), n]
            else:
                raise SourceError(n, "unknown directive .%s" % word)
            continue
        if topic is None:
            raise SourceError(n, "text before the first .topic")
        if line.startswith(".."):
            line = line[1:]
        if pending:
            pending[2] += " " + line.strip()
        else:
            pending = ["text", "", line.strip(), n]
    if topic:
        end_paragraph()
    return check(src, jumps)


def check(src, jumps):
    if not src.topics:
        raise SourceError(0, "no .topic in the source")
    seen, hashes = {}, {}
    for t in src.topics:
        if t.title is None:
            raise SourceError(t.line, "topic has no .title")
        if t.id in seen:
            raise SourceError(t.line, "topic %s already defined on line %d"
                              % (t.id, seen[t.id]))
        seen[t.id] = t.line
        h = hlpwrite.context_hash(t.id)
        if h == 0 or h in hashes:
            raise SourceError(t.line, "context id %s hashes like %s; rename "
                              "it" % (t.id, hashes.get(h, "the contents")))
        hashes[h] = t.id
    for target, line in jumps:
        if target not in seen:
            raise SourceError(line, "jump to unknown topic %s" % target)
    if src.contents is None:
        src.contents = src.topics[0].id
    elif src.contents not in seen:
        raise SourceError(src.contents_line, "contents topic %s is not "
                          "defined" % src.contents)
    return src


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: python3 helpgen.py SOURCE.txt OUTPUT.HLP\n")
        return 2
    source, output = argv[1], argv[2]
    try:
        with open(source, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        sys.stderr.write("helpgen: cannot read %s: %s\n" % (source, e))
        return 1
    try:
        src = parse_source(text)
        for n, raw in enumerate(text.splitlines(), 1):
            try:
                raw.encode(CODEPAGE)
            except UnicodeEncodeError:
                raise SourceError(n, "character not in Windows-1252")
        gendate = int(os.environ.get("SOURCE_DATE_EPOCH",
                                     os.path.getmtime(source))) & 0xFFFFFFFF
        data = hlpwrite.build_help(src, gendate, CODEPAGE)
    except SourceError as e:
        sys.stderr.write("helpgen: %s:%d: %s\n" % (source, e.line, e))
        return 1
    except ValueError as e:
        sys.stderr.write("helpgen: %s: %s\n" % (source, e))
        return 1
    try:
        folder = os.path.dirname(os.path.abspath(output))
        os.makedirs(folder, exist_ok=True)
        tmp = output + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, output)
    except OSError as e:
        sys.stderr.write("helpgen: cannot write %s: %s\n" % (output, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
