#!/usr/bin/env python3
"""Writes what moc learns from Qt's headers, for moc runs that do not read them.

moc follows every #include it can resolve to learn three things from Qt's
headers: the meta types they declare (QModelIndexList), the classes that are
QObjects (a QWidget * signal argument is registered as a meta type) and the
gadgets. Reading those headers again for each of our class headers was most
of moc's time, so AUTOMOC runs moc without Qt's include folders and gives it
this file instead (--include), made once at configure time.

Usage: qt_moc_declarations.py <Qt include folder> <output header>
"""
import glob
import os
import re
import sys

CLASS_HEAD = re.compile(
    r'^\s*(?:class|struct)\s+(?:Q_[A-Z_]*EXPORT\s+|Q_DECL_\w+\s+)*([A-Za-z_]\w*)\s*(?:final\s*)?'
    r'(?::[^;{]*)?\{?\s*$', re.M)
META_TYPE = re.compile(r'^\s*(?:Q_DECLARE_METATYPE\(([^()]+)\)|QT_DECL_METATYPE_EXTERN(?:_TAGGED)?\(([^,]+),)', re.M)
CLASS_MACRO = re.compile(r'\b(Q_OBJECT|Q_GADGET|Q_GADGET_EXPORT\([^)]*\))(?!\w)')


def unique(items):
    seen = set()
    return [item for item in items if not (item in seen or seen.add(item))]


def main(qt_include_dir, output):
    meta_types, objects, gadgets = [], [], []
    for header in sorted(glob.glob(os.path.join(qt_include_dir, 'Qt*', 'q*.h'))):
        with open(header, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for match in META_TYPE.finditer(text):
            name = (match.group(1) or match.group(2)).strip()
            if name != 'TYPE':  # the macros' own definitions
                meta_types.append(name)
        heads = [(match.start(), match.group(1)) for match in CLASS_HEAD.finditer(text)]
        for match in CLASS_MACRO.finditer(text):
            owners = [name for (position, name) in heads if position < match.start()]
            if owners:
                (objects if match.group(1) == 'Q_OBJECT' else gadgets).append(owners[-1])
    objects = unique(objects)
    lines = ['// Made by cmake/qt_moc_declarations.py from Qt\'s headers; read only by moc.']
    lines += ['Q_DECLARE_METATYPE(%s)' % name for name in unique(meta_types)]
    lines += ['class %s { Q_OBJECT };' % name for name in objects]
    lines += ['class %s { Q_GADGET };' % name for name in unique(gadgets) if name not in objects]
    text = '\n'.join(lines) + '\n'
    if not os.path.exists(output) or open(output, encoding='utf-8').read() != text:
        with open(output, 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
