#!/usr/bin/env python3
"""Moves classes out of a header (and their member definitions out of its
.cpp) into files named after them, one class each.

  tools/layout/split_classes.py client/shell/ShellHosts.h [Class ...]

Without class names every class the layout check lists for that header
moves. Includes are copied from the old files and kept where the moved text
names something they declare; the old header includes the new ones it still
needs. File-local helpers of the .cpp used by one moved class go with it;
helpers several classes use stay and are reported (they need a home of their
own). Users and CMakeLists are not touched: the caller updates them.
"""

import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import class_files  # noqa: E402

ROOT = class_files.ROOT
STD_WORDS = {
    "optional": r"std::optional|std::nullopt",
    "functional": r"std::function",
    "memory": r"std::(unique_ptr|shared_ptr|make_unique|make_shared|weak_ptr)",
    "utility": r"std::(move|exchange|pair|swap|forward)",
    "vector": r"std::vector",
    "algorithm": r"std::(sort|find|clamp|min|max|any_of|all_of|remove|stable_sort|lower_bound|upper_bound|fill|copy|count)",
    "iterator": r"std::(size|begin|end|next|prev|distance|back_inserter|data)",
    "array": r"std::array",
    "map": r"std::map",
    "set": r"std::set",
    "unordered_map": r"std::unordered_map",
    "cmath": r"std::(floor|ceil|round|abs|lround|pow|sqrt)|\b(floor|ceil|lround)\(",
    "variant": r"std::(variant|get_if|visit|holds_alternative)",
    "initializer_list": r"std::initializer_list",
    "limits": r"std::numeric_limits",
    "chrono": r"std::chrono",
    "cstdint": r"\b(u?int\d+_t)\b",
    "tuple": r"std::(tuple|tie)",
    "type_traits": r"std::(is_|enable_if|remove_|decay)",
}


def blank(text):
    """The text with comments and string contents blanked, positions kept."""

    def spaces(m):
        return re.sub(r"[^\n]", " ", m.group(0))

    def quoted(m):
        return '"' + " " * (len(m.group(0)) - 2) + '"'

    pattern = re.compile(r'/\*.*?\*/|//[^\n]*|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'', re.S)
    return pattern.sub(lambda m: quoted(m) if m.group(0)[0] == '"' else spaces(m), text)


def declared_names(include):
    path = ROOT / "client" / include
    if not path.exists():
        path = ROOT / "core" / include
    if not path.exists():
        for base in (ROOT / "build-ci" / "core", ROOT / "core"):
            hits = list(base.rglob(pathlib.Path(include).name)) if base.exists() else []
            if hits:
                path = hits[0]
                break
    names = {pathlib.Path(include).stem}
    if path.exists():
        text = path.read_text(errors="replace")
        names |= set(re.findall(r"^\s*(?:class|struct|namespace|enum(?:\s+class)?)\s+(?:Q_DECL_EXPORT\s+)?(\w+)\b(?!\s*;)", text, re.M))
        names |= set(re.findall(r"^\s*using\s+(\w+)\s*=", text, re.M))
        names |= set(re.findall(r"^#define\s+(\w+)", text, re.M))
        if len(names) == 1:
            names |= set(re.findall(r"^(?:inline |constexpr )*[A-Za-z][\w:<>,\*& ]*?\b(\w+)\(", text, re.M)) - {"if", "for", "while", "return"}
    return names


def needed(include_line, text):
    m = re.match(r'#include\s+([<"])([^>"]+)[>"]', include_line)
    if not m:
        return True
    kind, name = m.groups()
    if kind == "<":
        base = name.split("/")[-1]
        if base.startswith("Q"):
            return re.search(r"\b%s\b" % re.escape(base), text) is not None
        if base in STD_WORDS:
            return re.search(STD_WORDS[base], text) is not None
        if base == "gtest.h":
            return True
        return True
    return any(re.search(r"\b%s\b" % re.escape(n), text) for n in declared_names(name))


def class_spans(text):
    clean = blank(text)
    for m in class_files.HEAD.finditer(clean):
        if class_files.depth_at(clean, m.start()) != 0:
            continue
        end = class_files.body_end(clean, m.end() - 1)
        end = clean.index(";", end) + 1
        if end < len(text) and text[end] == "\n":
            end += 1
        start = text.rfind("\n", 0, m.start()) + 1
        # Leading comments and a template line belong to the class.
        while True:
            prev_end = start - 1
            if prev_end <= 0:
                break
            prev_start = text.rfind("\n", 0, prev_end) + 1
            line = text[prev_start:prev_end].strip()
            if line.startswith("//") or line.startswith("template") or line.startswith("*") or line.startswith("/*"):
                start = prev_start
            else:
                break
        yield m.group("name"), start, end


def top_level_items(text):
    """Splits a .cpp after its include block into top-level items:
    (start, end, text). Comments directly above an item belong to it."""
    clean = blank(text)
    items, i, n = [], 0, len(text)
    while i < n:
        # Skip blank space.
        j = i
        while j < n and clean[j] in " \t\n":
            j += 1
        if j >= n:
            break
        # An item ends at a ';' at depth 0 or at the '}' closing a brace opened at depth 0.
        depth, k = 0, j
        seen_line_content = False
        while k < n:
            c = clean[k]
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if depth == 0:
                    k += 1
                    # a '};' or '} // namespace'
                    while k < n and clean[k] in " \t;":
                        k += 1
                    break
            elif c == ";" and depth == 0:
                k += 1
                break
            elif c == "#" and depth == 0 and (k == 0 or clean[k - 1] == "\n"):
                k = clean.find("\n", k)
                k = n if k < 0 else k
                break
            elif c == "\n" and depth == 0 and not clean[j:k].strip():
                pass
            k += 1
        if k < n and text[k] == "\n":
            k += 1
        items.append((i, k, text[i:k]))
        i = k
    return items


def owner(item_text, classes):
    clean = class_files.strip_comments(item_text)
    head = clean.split("{", 1)[0]
    for name in classes:
        if re.search(r"\b%s(<[^>]*>)?::" % re.escape(name), head):
            return name
    return None


def split(header, classes):
    header = ROOT / header
    folder = header.parent.relative_to(ROOT / "client")
    text = header.read_text()
    spans = {name: (s, e) for name, s, e in class_spans(text)}
    if not classes:
        _, wrong = class_files.misplaced([str(header.parent.relative_to(ROOT))])
        classes = [name for path, name in wrong if ROOT / path == header]
    classes = [c for c in classes if c in spans]
    include_lines = re.findall(r"^#include [^\n]+$", text, re.M)
    forwards = re.findall(r"^(?:class|struct) \w+;$", text, re.M)
    moved_text = {c: text[spans[c][0] : spans[c][1]] for c in classes}
    remaining = text
    for c in sorted(classes, key=lambda c: -spans[c][0]):
        s, e = spans[c]
        remaining = remaining[:s] + remaining[e:]
    remaining = re.sub(r"\n{3,}", "\n\n", remaining)

    def header_for(c, body, extra_names):
        incs = [l for l in include_lines if needed(l, body)]
        for other in classes + extra_names:
            if other != c and re.search(r"\b%s\b" % re.escape(other), blank(body)):
                incs.append('#include "%s/%s.h"' % (folder, other))
        fwd = [f for f in forwards if re.search(r"\b%s\b" % f.split()[1][:-1], body)]
        local = sorted({l for l in incs if '"' in l})
        system = sorted({l for l in incs if "<" in l}, key=lambda l: (not l.startswith("#include <Q"), l))
        out = "#pragma once\n\n"
        if local:
            out += "\n".join(local) + "\n\n"
        if system:
            out += "\n\n".join(g for g in ("\n".join(l for l in system if l.startswith("#include <Q")),
                                             "\n".join(l for l in system if not l.startswith("#include <Q"))) if g) + "\n\n"
        if fwd:
            out += "\n".join(fwd) + "\n\n"
        return out + body.lstrip("\n")

    report = []
    for c in classes:
        (header.parent / (c + ".h")).write_text(header_for(c, moved_text[c], []))

    rest_code = re.sub(r"^(#pragma once|#include [^\n]*|(class|struct) \w+;)$", "", blank(remaining), flags=re.M)
    has_classes = bool(rest_code.strip())
    if has_classes:
        # The old header includes the moved classes it still names.
        needs = [c for c in classes if re.search(r"\b%s\b" % re.escape(c), class_files.strip_comments(remaining))]
        if needs:
            adds = "".join('#include "%s/%s.h"\n' % (folder, c) for c in needs)
            m = re.search(r"^#include \"[^\n]+\n", remaining, re.M)
            pos = m.start() if m else remaining.index("\n", remaining.index("#pragma once")) + 2
            remaining = remaining[:pos] + adds + remaining[pos:]
        header.write_text(remaining)
    else:
        header.unlink()
        report.append("removed %s" % header.relative_to(ROOT))

    cpp = header.with_suffix(".cpp")
    if cpp.exists():
        ctext = cpp.read_text()
        last_inc = max(m.end() for m in re.finditer(r"^(#include|using namespace)[^\n]*\n", ctext, re.M))
        prelude, body = ctext[:last_inc], ctext[last_inc:]
        cpp_includes = re.findall(r"^#include [^\n]+$", prelude, re.M)
        usings = re.findall(r"^using namespace [^\n]+$", prelude, re.M)
        items = top_level_items(body)
        owners = [owner(t, classes) for _, _, t in items]
        # Anonymous-namespace blocks and other helpers: go with the only
        # moved class that uses them.
        for idx, (_, _, t) in enumerate(items):
            if owners[idx] or re.search(r"\w::~?\w+\s*\(", class_files.strip_comments(t).split("{", 1)[0]):
                continue
            defined = set(re.findall(r"\b(\w+)\s*\(", class_files.strip_comments(t).split("{", 1)[0]))
            defined |= set(re.findall(r"^\s*(?:static\s+)?(?:const\s+)?[\w:<>]+\s*\*?\s*(?:const\s+)?(\w+)\s*(?:\[\])?\s*=", t, re.M))
            defined |= set(re.findall(r"^[\w:<>\s\*&]+?\b(\w+)\s*\(", class_files.strip_comments(t), re.M))
            defined |= set(re.findall(r"^(?:class|struct)\s+(\w+)", t, re.M))
            defined |= set(re.findall(r"^\s*(?:static\s+)?[\w:]+(?:<[^;=]*>)?\s+\*?(\w+)\s*;", t, re.M))
            defined -= {"if", "for", "while", "switch", "return", "namespace", "sizeof", "int", "bool", "double",
                        "void", "auto", "const", "static", "constexpr", "QString", "qint64", "quint64"}
            if not defined:
                continue
            users = set()
            for jdx, (_, _, u) in enumerate(items):
                if jdx == idx:
                    continue
                cu = class_files.strip_comments(u)
                if any(re.search(r"\b%s\b" % re.escape(d), cu) for d in defined):
                    users.add(owners[jdx] or "<rest>")
            moved_users = users - {"<rest>"}
            if len(users) == 1 and moved_users:
                owners[idx] = next(iter(moved_users))
            elif len(moved_users) > 0:
                report.append("shared helper in %s used by %s: %s" % (cpp.name, sorted(users), sorted(defined)[:6]))
        # Section comments ("// --- ...") attach to the next item anyway.
        for c in classes:
            own = "".join(t for (_, _, t), o in zip(items, owners) if o == c).strip("\n")
            if not own:
                continue
            incs = [l for l in cpp_includes if needed(l, own) and (has_classes or l != '#include "%s/%s.h"' % (folder, header.stem))]
            for other in classes:
                if other != c and re.search(r"\b%s\b" % re.escape(other), own):
                    incs.append('#include "%s/%s.h"' % (folder, other))
            local = sorted({l for l in incs if '"' in l})
            system = sorted({l for l in incs if "<" in l}, key=lambda l: (not l.startswith("#include <Q"), l))
            out = '#include "%s/%s.h"\n\n' % (folder, c)
            if local:
                out += "\n".join(local) + "\n\n"
            if system:
                out += "\n\n".join(g for g in ("\n".join(l for l in system if l.startswith("#include <Q")),
                                                 "\n".join(l for l in system if not l.startswith("#include <Q"))) if g) + "\n\n"
            used = [u for u in usings if re.search(r"\b%s\b" % u.split()[-1][:-1], "\n".join(local) + own) or True]
            if used:
                out += "\n".join(used) + "\n\n"
            (header.parent / (c + ".cpp")).write_text(out + own + "\n")
        rest = "".join(t for (_, _, t), o in zip(items, owners) if o is None)
        if has_classes or rest.strip():
            keep_incs = [l for l in cpp_includes if needed(l, rest) or l == '#include "%s/%s.h"' % (folder, header.stem)]
            for c in classes:
                if re.search(r"\b%s\b" % re.escape(c), rest):
                    keep_incs.append('#include "%s/%s.h"' % (folder, c))
            if not has_classes:
                report.append("left-over text in %s" % cpp.name)
            adds = [l for l in keep_incs if l.startswith('#include "%s/' % folder) and l not in prelude]
            new_prelude = prelude
            if adds:
                first = re.search(r"^#include [^\n]*\n\n", prelude, re.M)
                pos = first.end() if first else 0
                new_prelude = prelude[:pos] + "".join(l + "\n" for l in sorted(set(adds))) + "\n" + prelude[pos:]
            cpp.write_text(new_prelude + rest)
        else:
            cpp.unlink()
            report.append("removed %s" % cpp.relative_to(ROOT))
    for line in report:
        print(line)
    print("moved:", " ".join(classes))


if __name__ == "__main__":
    split(sys.argv[1], sys.argv[2:])
