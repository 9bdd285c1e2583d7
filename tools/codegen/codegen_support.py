"""Helpers shared by the generators: loading sources, reporting their faults,
writing outputs, and the naming rules of generated C++."""

from __future__ import annotations

import pathlib
import tomllib


# C++ key words, which no generated name (member, parameter, property) may be.
CPP_KEYWORDS = set("""
alignas alignof and asm auto bitand bitor bool break case catch char class compl concept const
consteval constexpr constinit continue default delete do double else enum explicit export extern
false float for friend goto if inline int long mutable namespace new noexcept not nullptr
operator or private protected public register requires return short signed sizeof static
struct switch template this throw true try typedef typeid typename union unsigned using virtual
void volatile while xor
""".split())


class SourceError(Exception):
    """A declarative source breaks one of its invariants."""

    def __init__(self, where, message: str):
        super().__init__(f"{where}: error: {message}")


def load_toml(path: pathlib.Path) -> dict:
    try:
        with open(path, "rb") as handle:
            return tomllib.load(handle)
    except OSError as error:
        raise SourceError(path, f"cannot read: {error.strerror}") from error
    except tomllib.TOMLDecodeError as error:
        raise SourceError(path, str(error)) from error


def write_if_changed(path: pathlib.Path, text: str) -> bool:
    """Writes text to path unless the file already holds it. Returns whether
    the file was written."""
    data = text.encode("utf-8")
    try:
        if path.read_bytes() == data:
            return False
    except FileNotFoundError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_name(path.name + ".tmp")
    temporary.write_bytes(data)
    temporary.replace(path)
    return True


def banner(sources) -> str:
    names = ", ".join(pathlib.Path(s).name for s in sources)
    return f"// Generated from {names} by tools/codegen. Do not edit.\n"


def cpp_string(text: str) -> str:
    """A C++ string literal holding text exactly (UTF-8, u8 prefix-free)."""
    out = ['"']
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char == '"':
            out.append('\\"')
        elif char == "\\":
            out.append("\\\\")
        elif char == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            # Octal escapes cannot swallow a following hex digit.
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


def x_macros(prefix: str, groups: dict[str, list[str]], every: list[str], comment: str,
             group_comment: str = "The same per group of tables (per source file).") -> str:
    """#define <prefix>(X), applying X to every entry (after the comment line),
    and #define <prefix>_<GROUP>(X) for the entries of each group (in
    group-name order)."""
    out = [f"// {comment}\n#define {prefix}(X)"]
    out += [f" \\\n    X({entry})" for entry in every]
    out.append(f"\n\n// {group_comment}\n")
    for group, entries in sorted(groups.items()):
        out.append(f"#define {prefix}_{group.upper()}(X)")
        out += [f" \\\n    X({entry})" for entry in entries]
        out.append("\n")
    return "".join(out)


def utf16_literal(text: str) -> str:
    """A C++ u"" literal holding text exactly. Control characters and "?"
    are written as hexadecimal escapes that end the literal, so that no
    following character is read as part of the escape (and no "??" forms a
    trigraph)."""
    out = ['u"']
    for char in text:
        code = ord(char)
        if char == '"':
            out.append('\\"')
        elif char == "\\":
            out.append("\\\\")
        elif 0x20 <= code < 0x7F and char != "?":
            out.append(char)
        elif code < 0xA0:
            out.append(f'\\x{code:X}" u"')
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    out.append('"')
    return "".join(out)
