"""Binary writer for WinHelp 3.1 help files (.HLP).

Pure functions from a parsed help source (see helpgen.py) to the bytes of
the file. Layout summary (all integers little-endian):

  file header     magic 0x00035F3F, directory start, first free block (-1),
                  file size
  internal files  each a 9-byte FILEHEADER (reserved, used, flags) + data
  directory       an internal file holding a B+ tree "z4": name -> offset

Internal files written: |SYSTEM, |FONT, |TOPIC (uncompressed 4 KB blocks),
|CONTEXT, |CTXOMAP, |TTLBTREE, |KWBTREE, |KWDATA, |KWMAP.
"""

import struct

U32_NONE = 0xFFFFFFFF

# |TOPIC geometry for an uncompressed 3.1 file: 4096-byte blocks, each
# starting with a 12-byte TOPICBLOCKHEADER.
BLOCK_SIZE = 0x1000
BLOCK_HEADER = 12
BLOCK_DATA = BLOCK_SIZE - BLOCK_HEADER

# Record types of a TOPICLINK.
TL_TOPICHDR = 0x02
TL_DISPLAY = 0x20

# Paragraph formatting bits of a display record.
PARA_SPACE_BEFORE = 0x0002
PARA_SPACE_AFTER = 0x0004
PARA_LEFT_INDENT = 0x0010
PARA_FIRST_INDENT = 0x0040
PARA_TABS = 0x0200

# Formatting commands inside a display record.
CMD_FONT = 0x80
CMD_PAR_END = 0x82
CMD_TAB = 0x83
CMD_HOTSPOT_END = 0x89
CMD_JUMP = 0xE3
CMD_END = 0xFF

# Font table: (face, half points, bold, RGB colour). Indices are used by
# the paragraph styles below.
FONT_NORMAL, FONT_BOLD, FONT_TITLE, FONT_HEADING = range(4)
FONTS = [
    ("Arial", 20, False, (0, 0, 0)),
    ("Arial", 20, True, (0, 0, 0)),
    ("Arial", 28, True, (0, 0, 128)),
    ("Arial", 22, True, (0, 0, 128)),
]
FACE_LEN = 20          # face name slot of a 3.1 |FONT file
FAMILY_SWISS = 3

# Indents and spacing in the units the paragraph records use (half points).
ITEM_INDENT = 28
TERM_INDENT = 100
# paragraph kind: (space before, space after, font)
SPACING = {
    "title": (0, 8, FONT_TITLE),
    "heading": (20, 0, FONT_HEADING),
    "text": (12, 0, FONT_NORMAL),
    "item": (4, 0, FONT_NORMAL),
    "term": (6, 0, FONT_NORMAL),
}


def context_hash(name):
    """The WinHelp context-string hash, as a signed 32-bit value."""
    h = 0
    for ch in name:
        if "A" <= ch <= "Z":
            x = ord(ch) - ord("A") + 17
        elif "a" <= ch <= "z":
            x = ord(ch) - ord("a") + 17
        elif "1" <= ch <= "9":
            x = ord(ch) - ord("0")
        elif ch == "0":
            x = 10
        elif ch == ".":
            x = 12
        elif ch == "_":
            x = 13
        else:
            x = 0
        if x:
            h = (h * 43 + x) & 0xFFFFFFFF
    return h - 0x100000000 if h & 0x80000000 else h


# ---- compressed integers of display records -------------------------------

def comp_long(v):
    if -0x4000 <= v < 0x4000:
        return struct.pack("<H", 0x8000 + 2 * v)
    return struct.pack("<I", (0x80000000 + 2 * v + 1) & 0xFFFFFFFF)


def comp_ushort(v):
    if 0 <= v < 0x80:
        return bytes([2 * v])
    if not 0 <= v < 0x8000:
        raise ValueError("paragraph too long (%d characters)" % v)
    return struct.pack("<H", 2 * v + 1)


def comp_short(v):
    if -0x40 <= v < 0x40:
        return bytes([0x80 + 2 * v])
    return struct.pack("<H", (0x8000 + 2 * v + 1) & 0xFFFF)


# ---- B+ trees --------------------------------------------------------------

def pack_leaves(entries, page_size):
    """Split sorted (leaf_bytes, index_key_bytes) entries into leaf pages."""
    leaves, cur, used = [], [], 0
    for leaf, key in entries:
        if len(leaf) > page_size - 8:
            raise ValueError("B+ tree entry too large")
        if cur and used + len(leaf) > page_size - 8:
            leaves.append(cur)
            cur, used = [], 0
        cur.append((leaf, key))
        used += len(leaf)
    leaves.append(cur)
    return leaves


def btree(structure, page_size, flags, entries):
    """A B+ tree file body. entries: sorted (leaf_bytes, index_key_bytes).

    Leaf pages come first (0..n-1), index pages after them; the root is the
    last page.
    """
    leaves = pack_leaves(entries, page_size)
    pages = []
    n = len(leaves)
    for i, leaf_entries in enumerate(leaves):
        body = b"".join(e[0] for e in leaf_entries)
        prev = i - 1 if i > 0 else 0xFFFF
        nxt = i + 1 if i + 1 < n else 0xFFFF
        head = struct.pack("<HhHH", page_size - 8 - len(body),
                           len(leaf_entries), prev, nxt)
        pages.append(head + body)
    # children: (first key, page number)
    children = [(le[0][1] if le else b"", i) for i, le in enumerate(leaves)]
    levels = 1
    while len(children) > 1:
        parents, group, used = [], [], 0
        for key, page in children:
            size = len(key) + 2
            if group and used + size > page_size - 6:
                parents.append(group)
                group, used = [], 0
            group.append((key, page))
            used += size if len(group) > 1 else 0
        parents.append(group)
        children = []
        for group in parents:
            body = b"".join(k + struct.pack("<H", p) for k, p in group[1:])
            head = struct.pack("<HhH", page_size - 6 - len(body),
                               len(group) - 1, group[0][1])
            children.append((group[0][0], len(pages)))
            pages.append(head + body)
        levels += 1
    root = children[0][1]

    header = struct.pack("<HHH16sHHHHHHi", 0x293B, flags, page_size,
                         structure, 0, len(pages) - 1, root, 0xFFFF,
                         len(pages), levels, len(entries))
    return header + b"".join(p.ljust(page_size, b"\0") for p in pages)


# ---- |TOPIC ----------------------------------------------------------------

def topic_pos(stream_offset):
    """TOPICPOS of a byte of the uncompressed record stream."""
    block, rest = divmod(stream_offset, BLOCK_DATA)
    return (block << 14) + rest + BLOCK_HEADER


class _Para:
    """Builds the format and text streams of one display record."""

    def __init__(self, cp):
        self.cp = cp
        self.fmt = bytearray()
        self.texts = []
        self.cur = ""
        self.length = 0

    def cmd(self, code, extra=b""):
        data = self.cur.encode(self.cp)
        self.texts.append(data)
        self.length += len(data)
        self.cur = ""
        self.fmt += bytes([code]) + extra
        if code in (CMD_PAR_END, CMD_TAB):
            self.length += 1

    def font(self, index):
        self.cmd(CMD_FONT, struct.pack("<H", index))

    def text(self, s):
        self.cur += s


def display_record(para, hashes, cp):
    """LinkData1 and LinkData2 of one paragraph, and its character count."""
    kind = para.kind
    before, after, base = SPACING[kind]
    bits, params = 0, b""
    if before:
        bits |= PARA_SPACE_BEFORE
        params += comp_short(before)
    if after:
        bits |= PARA_SPACE_AFTER
        params += comp_short(after)
    if kind in ("item", "term"):
        indent = ITEM_INDENT if kind == "item" else TERM_INDENT
        bits |= PARA_LEFT_INDENT | PARA_FIRST_INDENT | PARA_TABS
        params += comp_short(indent) + comp_short(-indent)
        params += comp_short(1) + comp_ushort(indent)

    p = _Para(cp)
    p.font(base)
    if kind == "item":
        p.text("\u2022")   # bullet, 0x95 in Windows-1252
        p.cmd(CMD_TAB)
    elif kind == "term":
        p.font(FONT_BOLD)
        p.text(para.label)
        p.font(base)
        p.cmd(CMD_TAB)
    for run in para.runs:
        if run[0] == "text":
            p.text(run[1])
        elif run[0] == "bold":
            p.font(FONT_BOLD)
            p.text(run[1])
            p.font(base)
        else:                                   # ("jump", text, target)
            p.cmd(CMD_JUMP, struct.pack("<i", hashes[run[2]]))
            p.text(run[1])
            p.cmd(CMD_HOTSPOT_END)
    p.cmd(CMD_PAR_END)
    p.cmd(CMD_END)

    ld2 = b"".join(t + b"\0" for t in p.texts)
    ld1 = (comp_long(len(ld2)) + comp_ushort(p.length) +
           b"\x00\x80" + struct.pack("<HH", 0, bits) + params + bytes(p.fmt))
    return ld1, ld2, p.length


def build_topic(topics, hashes, cp):
    """The |TOPIC body and each topic's TOPICOFFSET, in topic order."""
    recs = []       # [type, ld1, ld2, chars, topic index]
    for ti, topic in enumerate(topics):
        recs.append([TL_TOPICHDR, b"\0" * 28, topic.title.encode(cp), 0, ti])
        for para in topic.paragraphs:
            ld1, ld2, chars = display_record(para, hashes, cp)
            recs.append([TL_DISPLAY, ld1, ld2, chars, ti])

    starts, s = [], 0
    for r in recs:
        starts.append(s)
        s += 21 + len(r[1]) + len(r[2])
    total = s

    # TOPICOFFSET = block * 0x8000 + characters of the display records that
    # began earlier in the same block.
    offsets, block, chars = [], -1, 0
    for r, st in zip(recs, starts):
        b = st // BLOCK_DATA
        if b != block:
            block, chars = b, 0
        if r[0] == TL_TOPICHDR:
            offsets.append(b * 0x8000 + chars)
        else:
            chars += r[3]

    heads = [i for i, r in enumerate(recs) if r[0] == TL_TOPICHDR]
    for n, hi in enumerate(heads):
        end = heads[n + 1] if n + 1 < len(heads) else len(recs)
        size = sum(21 + len(recs[i][1]) + len(recs[i][2])
                   for i in range(hi, end))
        scroll = topic_pos(starts[hi + 1]) if hi + 1 < end else U32_NONE
        recs[hi][1] = struct.pack(
            "<IIIIIII", size,
            offsets[n - 1] if n > 0 else U32_NONE,
            offsets[n + 1] if n + 1 < len(heads) else U32_NONE,
            n, U32_NONE, scroll,
            topic_pos(starts[end]) if end < len(recs) else U32_NONE)

    stream = bytearray()
    for i, r in enumerate(recs):
        prev = topic_pos(starts[i - 1]) if i > 0 else U32_NONE
        nxt = topic_pos(starts[i + 1]) if i + 1 < len(recs) else U32_NONE
        stream += struct.pack("<IIIIIB", 21 + len(r[1]) + len(r[2]),
                              len(r[2]), prev, nxt, 21 + len(r[1]), r[0])
        stream += r[1] + r[2]
    assert len(stream) == total

    nblocks = max(1, -(-total // BLOCK_DATA))
    out = bytearray()
    for b in range(nblocks):
        lo, hi = b * BLOCK_DATA, (b + 1) * BLOCK_DATA
        before = [st for st in starts if st < lo]
        inside = [st for st in starts if lo <= st < hi]
        head_before = [starts[h] for h in heads if starts[h] < lo]
        out += struct.pack(
            "<III",
            topic_pos(before[-1]) if before else U32_NONE,
            topic_pos(inside[0]) if inside else U32_NONE,
            topic_pos(head_before[-1]) if head_before else U32_NONE)
        out += bytes(stream[lo:hi]).ljust(BLOCK_DATA, b"\0")
    return bytes(out), offsets


# ---- the other internal files ----------------------------------------------

WIN_TYPE, WIN_NAME, WIN_CAPTION = 0x0001, 0x0002, 0x0004


def main_window(caption, cp):
    """SECWINDOW record (90 bytes) naming the caption of window "main"."""
    text = caption.encode(cp)
    if len(text) > 50:
        raise ValueError("caption longer than 50 characters")
    return struct.pack("<H10s9s51s5h4s4s", WIN_TYPE | WIN_NAME | WIN_CAPTION,
                       b"primary", b"main", text, 0, 0, 0, 0, 0,
                       b"\xff\xff\xff\0", b"\xff\xff\xff\0")


def build_system(help_title, copyright, contents_offset, macros, caption,
                 gendate, cp):
    data = struct.pack("<HHHIH", 0x036C, 21, 1, gendate, 0)

    def rec(kind, payload):
        return struct.pack("<HH", kind, len(payload)) + payload

    data += rec(1, help_title.encode(cp) + b"\0")
    if copyright:
        data += rec(2, copyright.encode(cp) + b"\0")
    data += rec(3, struct.pack("<I", contents_offset))
    for m in macros:
        data += rec(4, m.encode(cp) + b"\0")
    if caption:
        data += rec(6, main_window(caption, cp))
    return data


def build_font():
    faces = []
    for face, *_ in FONTS:
        if face not in faces:
            faces.append(face)
    data = struct.pack("<HHHH", len(faces), len(FONTS), 8,
                       8 + FACE_LEN * len(faces))
    for face in faces:
        data += face.encode("ascii").ljust(FACE_LEN, b"\0")
    for face, half_points, bold, rgb in FONTS:
        data += struct.pack("<BBBH3s3s", 1 if bold else 0, half_points,
                            FAMILY_SWISS, faces.index(face), bytes(rgb),
                            b"\xff\xff\xff")
    return data


def build_context(topics, offsets, hashes):
    entries = sorted((hashes[t.id], off) for t, off in zip(topics, offsets))
    return btree(b"L4", 0x800, 0x0002,
                 [(struct.pack("<iI", h, o), struct.pack("<i", h))
                  for h, o in entries])


def build_ctxomap(topics, offsets):
    maps = sorted((t.map, off) for t, off in zip(topics, offsets)
                  if t.map is not None)
    return struct.pack("<H", len(maps)) + b"".join(
        struct.pack("<iI", m, o) for m, o in maps)


def build_ttlbtree(topics, offsets, cp):
    entries = sorted(zip(offsets, (t.title for t in topics)))
    return btree(b"Lz", 0x800, 0x0002,
                 [(struct.pack("<I", o) + t.encode(cp) + b"\0",
                   struct.pack("<I", o)) for o, t in entries])


def build_keywords(topics, offsets, cp):
    """|KWBTREE, |KWDATA and |KWMAP of the keyword index."""
    kw = {}
    for t, off in zip(topics, offsets):
        for k in t.keywords:
            kw.setdefault(k, []).append(off)
    names = sorted(kw, key=lambda k: (k.lower(), k))
    data, entries = bytearray(), []
    for k in names:
        key = k.encode(cp) + b"\0"
        entries.append((key + struct.pack("<hI", len(kw[k]), len(data)), key))
        for off in kw[k]:
            data += struct.pack("<I", off)
    tree = btree(b"z24", 0x800, 0x0002, entries)

    # one KWMAP record per leaf page: index of its first keyword, page number
    kwmap, first = [], 0
    for page, leaf in enumerate(pack_leaves(entries, 0x800)):
        kwmap.append(struct.pack("<iH", first, page))
        first += len(leaf)
    return tree, bytes(data), struct.pack("<H", len(kwmap)) + b"".join(kwmap)


# ---- the container ---------------------------------------------------------

def internal_file(data):
    return struct.pack("<IIB", len(data) + 9, len(data), 4) + data


def build_container(files):
    """The whole .HLP from {name: body}; the directory goes last."""
    body, where = bytearray(), {}
    pos = 16
    for name in sorted(files):
        where[name] = pos + len(body)
        body += internal_file(files[name])
    names = sorted(where, key=lambda n: n.encode("ascii"))
    directory = internal_file(btree(
        b"z4", 0x400, 0x0402,
        [(n.encode("ascii") + b"\0" + struct.pack("<I", where[n]),
          n.encode("ascii") + b"\0") for n in names]))
    dir_start = 16 + len(body)
    size = dir_start + len(directory)
    return (struct.pack("<IIiI", 0x00035F3F, dir_start, -1, size)
            + bytes(body) + directory)


def build_help(src, gendate, cp="cp1252"):
    topics = src.topics
    hashes = {t.id: context_hash(t.id) for t in topics}
    topic_data, offsets = build_topic(topics, hashes, cp)
    by_id = {t.id: off for t, off in zip(topics, offsets)}
    kwbtree, kwdata, kwmap = build_keywords(topics, offsets, cp)
    files = {
        "|SYSTEM": build_system(src.help_title, src.copyright,
                                by_id[src.contents], src.macros, src.caption,
                                gendate, cp),
        "|FONT": build_font(),
        "|TOPIC": topic_data,
        "|CONTEXT": build_context(topics, offsets, hashes),
        "|CTXOMAP": build_ctxomap(topics, offsets),
        "|TTLBTREE": build_ttlbtree(topics, offsets, cp),
        "|KWBTREE": kwbtree,
        "|KWDATA": kwdata,
        "|KWMAP": kwmap,
    }
    return build_container(files)
