#!/usr/bin/env python3
"""Moves texts written as escaped Shift-JIS bytes to "..."_sj literals.

    sjtexts.py convert FILE...           rewrite the files in place
    sjtexts.py check REV OUT.cpp FILE... write a check of every text against REV

convert: every declaration `[inline] constexpr char NAME[] = "..." ...;` or
`[inline] constexpr std::string_view NAME = "..." ...;` whose bytes hold more
than ASCII becomes `[inline] constexpr auto& NAME = "<UTF-8>"_sj;` (the
string_view keeps its type); a comment line just above that only says the
text again goes; the file gets `#include "pc98/sjistext.h"` and
`using pc98::literals::operator""_sj;` at the top of its first namespace.
The bytes are read as the machine shows them (pc98/sjistext.h): CP932,
86A2h-86EDh as U+2500.., EB9Fh as Å, EBA0h as Å⁻¹, CR as \\r.  Texts it
cannot read (a lone byte such as the printer's 96h) are listed and left,
and so is every line still escaped (a literal inside an expression).

check: for every text of the files at git revision REV that held more than
ASCII, a static_assert that the file's text now gives the same bytes; compile
OUT.cpp to see it hold:

    g++ -std=c++20 -fsyntax-only -I. -Ibuild/generated OUT.cpp
"""
import re
import subprocess
import sys

LIT = r'"(?:[^"\\\n]|\\.)*"'
OLD = re.compile(
    r'^(?P<ind>[ \t]*)(?P<pre>(?:inline\s+)?constexpr)\s+'
    r'(?:char\s+(?P<n1>\w+)\[\]|(?P<sv>std::string_view)\s+(?P<n2>\w+))\s*=\s*'
    r'(?P<lits>(?:\s*' + LIT + r')+)\s*;', re.M)
NEW = re.compile(
    r'constexpr\s+(?:auto&|std::string_view)\s+(\w+)\s*=\s*((?:\s*' + LIT + r')+)_sj\s*;')
ONE = re.compile(LIT)
SIMPLE = {'n': 10, 'r': 13, 't': 9, '\\': 92, '"': 34, "'": 39, '?': 63, '0': 0}


def unescape(literal):
    s, out, i = literal[1:-1], bytearray(), 0
    while i < len(s):
        if s[i] == '\\':
            if s[i + 1] == 'x':
                digits = re.match(r'[0-9A-Fa-f]+', s[i + 2:]).group(0)
                out.append(int(digits, 16))
                i += 2 + len(digits)
            else:
                out.append(SIMPLE[s[i + 1]])
                i += 2
        else:
            out += s[i].encode()
            i += 1
    return bytes(out)


def text_bytes(lits):
    return b''.join(unescape(x) for x in ONE.findall(lits))


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_trail(b):
    return 0x40 <= b <= 0xFC and b != 0x7F


def reading(b):
    """The text as a "..."_sj literal's contents, or None."""
    out, i = [], 0
    while i < len(b):
        x = b[i]
        if is_lead(x) and i + 1 < len(b) and is_trail(b[i + 1]):
            code = x << 8 | b[i + 1]
            i += 2
            if 0x86A2 <= code <= 0x86ED:
                out.append(chr(0x2500 + code - 0x86A2))
            elif code == 0xEB9F:
                out.append('Å')
            elif code == 0xEBA0:
                out.append('Å⁻¹')
            elif x in (0x85, 0x86) or x >= 0xEB:
                return None
            else:
                out.append(bytes([x, b[i - 1]]).decode('cp932'))
            continue
        i += 1
        if x == 0x0D:
            out.append('\\r')
        elif x == 0x22:
            out.append('\\"')
        elif x == 0x5C:
            out.append('\\\\')
        elif 0x20 <= x < 0x7F:
            out.append(chr(x))
        elif 0xA1 <= x <= 0xDF:
            out.append(bytes([x]).decode('cp932'))
        else:
            return None
    return ''.join(out)


def says_the_same(comment, text):
    comment = comment[1:] if comment.startswith(' ') else comment
    without_count = re.sub(r'\s+\(\d+ bytes\)$', '', comment)
    joined = text.replace('\\r', ' / ')
    return any(c.rstrip() in (text.rstrip(), joined.rstrip()) for c in (comment, without_count))


def declaration(ind, pre, string_view, name, text):
    head = f'{ind}{pre} {"std::string_view" if string_view else "auto&"} {name} ='
    lines = [p + '\\r' for p in text.split('\\r')[:-1]] + [text.split('\\r')[-1]]
    lines = [p for p in lines if p]
    if len(lines) == 1:
        return f'{head} "{text}"_sj;'
    return head + '\n' + '\n'.join(f'{ind}    "{p}"' for p in lines) + '_sj;'


def convert(path):
    src = open(path, encoding='utf-8').read()
    out, pos, done = [], 0, 0
    for m in OLD.finditer(src):
        b = text_bytes(m.group('lits'))
        if all(c < 0x80 for c in b):
            continue
        name = m.group('n1') or m.group('n2')
        text = reading(b)
        if text is None:
            print(f'{path}: {name} left as it is (bytes without a reading)', file=sys.stderr)
            continue
        before = src[pos:m.start()].split('\n')
        if len(before) >= 2 and before[-2].strip().startswith('//') and \
                says_the_same(before[-2].strip()[2:], text):
            before = before[:-2] + [before[-1]]
        out.append('\n'.join(before))
        out.append(declaration(m.group('ind'), m.group('pre'), m.group('sv'), name, text))
        pos, done = m.end(), done + 1
    out.append(src[pos:])
    src = ''.join(out)
    if done and '"pc98/sjistext.h"' not in src:
        includes = list(re.finditer(r'^#include .*\n', src, re.M))
        if includes:
            at = includes[-1].end()
            src = src[:at] + '#include "pc98/sjistext.h"\n' + src[at:]
        else:
            src = src.replace('#pragma once\n', '#pragma once\n\n#include "pc98/sjistext.h"\n', 1)
    if done and 'operator""_sj;' not in src:
        ns = re.search(r'^namespace [\w:]+ \{\n', src, re.M)
        src = src[:ns.end()] + '\nusing pc98::literals::operator""_sj;\n' + src[ns.end():]
    open(path, 'w', encoding='utf-8').write(src)
    print(f'{path}: {done} texts')
    for number, line in enumerate(src.split('\n'), 1):
        if re.search(r'\\x[89A-Fa-f][0-9A-Fa-f]', line):
            print(f'{path}:{number}: still escaped: {line.strip()}', file=sys.stderr)


CHECK_HEAD = '''// Every text against the bytes it had at {rev} (tools/sjtexts/sjtexts.py).
#include <cstddef>

#include "pc98/sjistext.h"

using pc98::literals::operator""_sj;

template <std::size_t N, std::size_t M>
consteval bool Same(const char (&a)[N], const char (&b)[M]) {{
  if (N != M) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (a[i] != b[i]) return false;
  return true;
}}
'''


def check(rev, out_path, paths):
    lines, compared, missing = [CHECK_HEAD.format(rev=rev)], 0, 0
    for path in paths:
        old = subprocess.run(['git', 'show', f'{rev}:{path}'], capture_output=True, text=True,
                             check=True).stdout
        new = {m.group(1): m.group(2) for m in NEW.finditer(open(path, encoding='utf-8').read())}
        for m in OLD.finditer(old):
            name = m.group('n1') or m.group('n2')
            if all(c < 0x80 for c in text_bytes(m.group('lits'))):
                continue
            if name not in new:
                print(f'{path}: {name} is not written as "..."_sj', file=sys.stderr)
                missing += 1
                continue
            lines.append(f'static_assert(Same({new[name].strip()}_sj, {m.group("lits").strip()}),'
                         f' "{path}: {name}");')
            compared += 1
    open(out_path, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
    print(f'{out_path}: {compared} texts compared, {missing} not written as "..."_sj')
    return 1 if missing else 0


def main(argv):
    if len(argv) >= 2 and argv[0] == 'convert':
        for path in argv[1:]:
            convert(path)
        return 0
    if len(argv) >= 4 and argv[0] == 'check':
        return check(argv[1], argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
