#!/usr/bin/env python3
"""Structural check of a WinHelp file: does a context id lead to a topic?

usage: python3 check_hlp.py FILE.HLP CONTEXT_ID

Reads the file system directory, |SYSTEM, |CONTEXT and the uncompressed
|TOPIC; finds the topic the context id hashes to and prints its title.
Exit status 0 when found (and |TTLBTREE agrees), 1 otherwise.
"""

import struct
import sys


class Bad(Exception):
    pass


def u16(b, o):
    return struct.unpack_from("<H", b, o)[0]


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def context_hash(name):
    h = 0
    for ch in name:
        if ch.isascii() and ch.isalpha():
            x = ord(ch.upper()) - ord("A") + 17
        elif "1" <= ch <= "9":
            x = ord(ch) - ord("0")
        else:
            x = {"0": 10, ".": 12, "_": 13}.get(ch, 0)
        if x:
            h = (h * 43 + x) & 0xFFFFFFFF
    return h


def find(data, start, key, index_key, leaf_entry):
    """Look key up in the B+ tree of the internal file at start, going down
    through the index pages as the help viewer does. index_key(data, pos)
    gives (key, pos after key); leaf_entry(data, pos) gives (key, value,
    pos after entry). Returns the value or None."""
    if u16(data, start + 9) != 0x293B:
        raise Bad("bad B+ tree magic at %#x" % start)
    page_size = u16(data, start + 9 + 4)
    page = u16(data, start + 9 + 26)
    levels = u16(data, start + 9 + 32)
    pages = start + 9 + 38
    for _ in range(levels - 1):
        base = pages + page * page_size
        page, pos = u16(data, base + 4), base + 6
        for _ in range(struct.unpack_from("<h", data, base + 2)[0]):
            k, pos = index_key(data, pos)
            if k > key:
                break
            page, pos = u16(data, pos), pos + 2
    base = pages + page * page_size
    pos = base + 8
    for _ in range(struct.unpack_from("<h", data, base + 2)[0]):
        k, value, pos = leaf_entry(data, pos)
        if k == key:
            return value
    return None


def name_key(data, pos):
    end = data.index(b"\0", pos)
    return data[pos:end], end + 1


def long_key(data, pos):
    return struct.unpack_from("<i", data, pos)[0], pos + 4


def cstr(data, pos):
    end = data.index(b"\0", pos)
    return data[pos:end].decode("cp1252"), end + 1


def check(data, context_id):
    if len(data) < 16 or u32(data, 0) != 0x00035F3F:
        raise Bad("not a WinHelp file")
    if u32(data, 12) != len(data):
        raise Bad("file size field %d, file has %d" % (u32(data, 12), len(data)))

    def dir_entry(d, p):
        name, p = name_key(d, p)
        return name, u32(d, p), p + 4

    files = {}
    for name in ("|SYSTEM", "|TOPIC", "|CONTEXT", "|FONT", "|TTLBTREE"):
        files[name] = find(data, u32(data, 4), name.encode(), name_key,
                           dir_entry)
        if files[name] is None:
            raise Bad("internal file %s missing" % name)

    sysf = files["|SYSTEM"] + 9
    if u16(data, sysf) != 0x036C or u16(data, sysf + 2) <= 16:
        raise Bad("|SYSTEM is not of a 3.1 or 4.0 file")
    if u16(data, sysf + 10) != 0:
        raise Bad("compressed |TOPIC is not supported by this checker")

    want = context_hash(context_id)
    want -= (want & 0x80000000) << 1            # signed, as stored
    target = find(data, files["|CONTEXT"], want, long_key,
                  lambda d, p: struct.unpack_from("<iI", d, p) + (p + 8,))
    if target is None:
        raise Bad("%s is not in |CONTEXT" % context_id)

    # Join the 4 KB topic blocks (12-byte header each) and walk the records.
    topic = files["|TOPIC"]
    size = u32(data, topic + 4)
    stream = b"".join(data[topic + 9 + b + 12: topic + 9 + b + 4096]
                      for b in range(0, size, 4096))
    pos, block, chars, title = 0x0C, -1, 0, None
    for _ in range(100000):
        if pos == 0xFFFFFFFF:
            break
        at = (pos >> 14) * 4084 + (pos & 0x3FFF) - 12
        if at + 21 > len(stream):
            raise Bad("topic record outside |TOPIC")
        bsize, len2, _, nxt, len1, kind = struct.unpack_from("<IIIIIB",
                                                             stream, at)
        if (pos >> 14) != block:
            block, chars = pos >> 14, 0
        if kind == 0x02 and block * 0x8000 + chars == target:
            title = stream[at + len1: at + len1 + len2].split(b"\0")[0]
            title = title.decode("cp1252")
            break
        if kind in (0x20, 0x23):
            p = at + 21 + (4 if stream[at + 21] & 1 else 2)
            chars += (u16(stream, p) if stream[p] & 1 else stream[p]) // 2
        pos = nxt
    if title is None:
        raise Bad("no topic header at offset %#x" % target)

    def title_entry(d, p):
        text, after = cstr(d, p + 4)
        return u32(d, p), text, after
    listed = find(data, files["|TTLBTREE"], target,
                  lambda d, p: (u32(d, p), p + 4), title_entry)
    if listed != title:
        raise Bad("|TTLBTREE title %r differs from topic title %r"
                  % (listed, title))
    return title


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: python3 check_hlp.py FILE.HLP CONTEXT_ID\n")
        return 2
    try:
        with open(argv[1], "rb") as f:
            data = f.read()
        print(check(data, argv[2]))
        return 0
    except OSError as e:
        sys.stderr.write("check_hlp: %s\n" % e)
    except (Bad, struct.error, ValueError, IndexError) as e:
        sys.stderr.write("check_hlp: %s: %s\n" % (argv[1], e))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
