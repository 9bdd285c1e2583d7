"""The client's text catalogue: the key table of LocalizedStrings with the
English text of every key, one accessor per key, and the English language
table (en.lproj/Localizable.strings) that holds every text and the name of
every vocabulary entry under its identifier.

    sources: resources/text/catalogue.toml, the .strings tables it names,
             resources/text/chosen.strings, resources/vocabulary/CorvanStrings.toml

Invariants checked: every table parses (a fault names its file and line); no
key appears twice, across tables and vocabulary identifiers (naming both
places); each table holds the number of texts the manifest states, its
derived and chosen texts included; the total; texts whose default is their
own key read as their key; a derived text's source exists; every chosen text
has a wording in chosen.strings and that file holds nothing else."""

from __future__ import annotations

import importlib.util
import pathlib
import re

from codegen_support import SourceError, banner, load_toml

KEY = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")

# Names an accessor cannot take: members of QObject and of the catalogue.
RESERVED = {
    "event", "eventFilter", "parent", "children", "thread", "tr", "property", "sender", "objectName",
    "destroyed", "deleteLater", "inherits", "metaObject", "text", "textForKey", "englishText",
    "keyOfText", "allKeys", "resourceRoot", "currentLanguageCode", "currentLanguageBundle",
}


def load_vocabulary(path: pathlib.Path):
    module_path = pathlib.Path(__file__).resolve().parent / "vocabulary.py"
    spec = importlib.util.spec_from_file_location("corvan_generator_vocabulary_for_text", module_path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.load(path)


class StringsReader:
    """The ".strings" syntax as the catalogue's reader takes it, with the line
    of every entry."""

    ESCAPES = {"n": "\n", "t": "\t", "r": "\r"}

    def __init__(self, path: pathlib.Path):
        self.path = path
        try:
            self.text = path.read_bytes().decode("utf-8")
        except OSError as error:
            raise SourceError(path, f"cannot read: {error.strerror}") from error
        except UnicodeDecodeError as error:
            raise SourceError(path, f"not valid UTF-8 ({error.reason})") from error
        self.at = 0
        self.line = 1

    def fail(self, message: str, line: int | None = None):
        raise SourceError(f"{self.path}:{line or self.line}", message)

    def advance(self) -> str:
        char = self.text[self.at]
        self.at += 1
        if char == "\n":
            self.line += 1
        return char

    def skip(self):
        while self.at < len(self.text):
            if self.text[self.at].isspace():
                self.advance()
            elif self.text.startswith("/*", self.at):
                start = self.line
                end = self.text.find("*/", self.at + 2)
                if end < 0:
                    self.fail("a comment that never ends", start)
                while self.at < end + 2:
                    self.advance()
            elif self.text.startswith("//", self.at):
                while self.at < len(self.text) and self.advance() != "\n":
                    pass
            else:
                return

    def expect(self, char: str, what: str):
        if self.at >= len(self.text) or self.text[self.at] != char:
            self.fail(f"expected {what}")
        self.advance()

    def quoted(self, what: str) -> str:
        if self.at >= len(self.text) or self.text[self.at] != '"':
            self.fail(f"expected {what}")
        start = self.line
        self.advance()
        out = []
        while self.at < len(self.text):
            char = self.advance()
            if char == '"':
                return "".join(out)
            if char != "\\":
                out.append(char)
                continue
            if self.at >= len(self.text):
                break
            escaped = self.advance()
            if escaped in "uU":
                digits = self.text[self.at : self.at + 4]
                if not re.fullmatch(r"[0-9A-Fa-f]{4}", digits):
                    self.fail(f"\\{escaped} needs four hexadecimal digits")
                out.append(chr(int(digits, 16)))
                self.at += 4
            else:
                out.append(self.ESCAPES.get(escaped, escaped))
        self.fail("a quoted text that never ends", start)

    def entries(self) -> list[tuple[str, str, int]]:
        result = []
        while True:
            self.skip()
            if self.at >= len(self.text):
                return result
            line = self.line
            key = self.quoted("a key in double quotes")
            self.skip()
            self.expect("=", '"=" after the key')
            self.skip()
            text = self.quoted('a text in double quotes after "="')
            self.skip()
            self.expect(";", '";" after the text')
            if not KEY.match(key):
                self.fail(f"{key!r} is not a key (letters, digits and _)", line)
            result.append((key, text, line))


def utf16_literal(text: str) -> tuple[str, int]:
    """A C++ u"" literal holding text exactly, and its length in UTF-16 units."""
    out = ['u"']
    for char in text:
        code = ord(char)
        if char == '"':
            out.append('\\"')
        elif char == "\\":
            out.append("\\\\")
        elif 0x20 <= code < 0x7F and char != "?":
            out.append(char)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}" if code >= 0xA0 else f"\\x{code:X}\" u\"")
        else:
            out.append(f"\\U{code:08X}")
    out.append('"')
    return "".join(out), len(text.encode("utf-16-le")) // 2


def strings_literal(text: str) -> str:
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def load(sources: list[pathlib.Path]):
    by_name = {s.name: s for s in sources}
    manifest_path = by_name.get("catalogue.toml")
    vocabulary_path = by_name.get("CorvanStrings.toml")
    chosen_path = by_name.get("chosen.strings")
    if not manifest_path or not vocabulary_path or not chosen_path:
        raise SourceError("text_catalogue", "needs catalogue.toml, chosen.strings and CorvanStrings.toml")
    manifest = load_toml(manifest_path)
    folder = manifest_path.parent

    seen: dict[str, str] = {}

    def claim(key: str, where: str):
        if key in seen:
            raise SourceError(where, f"duplicate key {key} (first at {seen[key]})")
        seen[key] = where

    chosen_texts = {}
    for key, text, line in StringsReader(chosen_path).entries():
        if key in chosen_texts:
            raise SourceError(f"{chosen_path}:{line}", f"duplicate key {key}")
        chosen_texts[key] = (text, f"{chosen_path}:{line}")

    derived = manifest.get("derived_lowercase", {})
    key_as_default = manifest.get("key_as_default", [])
    texts = []  # (key, english, kind, source key)
    chosen_named = set()
    for table in manifest.get("table", []):
        path = folder / table["file"]
        if path not in sources and path.resolve() not in sources:
            raise SourceError(manifest_path, f"{table['file']} is not among the generator's sources")
        count = 0
        for key, text, line in StringsReader(path).entries():
            claim(key, f"{path}:{line}")
            texts.append((key, text, "text", None))
            count += 1
        for key in table.get("derived", []):
            if key not in derived:
                raise SourceError(manifest_path, f"{key} is listed as derived but [derived_lowercase] lacks it")
            claim(key, f"{manifest_path} (derived)")
            texts.append((key, None, "derived", derived[key]))
            count += 1
        for key in table.get("chosen", []):
            if key not in chosen_texts:
                raise SourceError(chosen_path, f"no wording for {key}")
            text, where = chosen_texts[key]
            claim(key, where)
            texts.append((key, text, "text", None))
            chosen_named.add(key)
            count += 1
        if "texts" in table and table["texts"] != count:
            raise SourceError(path, f"{count} texts, the manifest states {table['texts']}")
    for key in chosen_texts:
        if key not in chosen_named:
            raise SourceError(chosen_texts[key][1], f"{key} is no chosen text of any table")
    if manifest.get("texts") != len(texts):
        raise SourceError(manifest_path, f"{len(texts)} texts, the manifest states {manifest.get('texts')}")
    english = {key: text for key, text, _, _ in texts}
    for key in key_as_default:
        if english.get(key) != key:
            raise SourceError(manifest_path, f"{key} should read as its own key, reads {english.get(key)!r}")
    for key, source in derived.items():
        if english.get(source) is None:
            raise SourceError(manifest_path, f"{key} derives from {source}, which has no text")

    identifiers = []
    for category in load_vocabulary(vocabulary_path):
        for tag, identifier, name in category["entries"]:
            claim(identifier, f"{vocabulary_path} ({category['name']} {tag})")
            identifiers.append((identifier, name))

    accessors = {}
    for key, _, _, _ in texts:
        name = key + "Text" if key in RESERVED else key
        if name in accessors.values() or (name != key and name in english):
            raise SourceError(manifest_path, f"the accessor of {key}, {name}, is taken")
        accessors[key] = name
    return texts, identifiers, accessors


def enum_header(sources, texts) -> str:
    lines = [banner(sources), "#pragma once\n\n#include <QtGlobal>\n\n"]
    lines.append("// Every text of the catalogue, in the order of its tables.\n")
    lines.append("enum class LocalizedText : quint16 {\n")
    lines += [f"    {key},\n" for key, _, _, _ in texts]
    lines.append("};\n\n")
    lines.append(f"inline constexpr int localizedTextCount = {len(texts)};\n")
    return "".join(lines)


def accessor_header(sources, texts, accessors) -> str:
    lines = [banner(sources)]
    lines.append("// Included inside the class LocalizedStrings: the text of each key in the\n")
    lines.append("// current language.\n")
    lines += [f"QString {accessors[key]}() const;\n" for key, _, _, _ in texts]
    return "".join(lines)


def table_source(sources, texts, accessors) -> str:
    index = {key: i for i, (key, _, _, _) in enumerate(texts)}
    lines = [banner(sources), '#include "text/LocalizedStrings.h"\n\n']
    lines.append("const LocalizedStrings::TextRow LocalizedStrings::textRows[] = {\n")
    for key, english, kind, source in texts:
        key_literal, key_length = utf16_literal(key)
        if kind == "derived":
            lines.append(f"    {{{key_literal}, {key_length}, nullptr, 0, {index[source]}}},\n")
        else:
            text_literal, text_length = utf16_literal(english)
            lines.append(f"    {{{key_literal}, {key_length}, {text_literal}, {text_length}, -1}},\n")
    lines.append("};\n\n")
    lines.append(f"static_assert(std::size(LocalizedStrings::textRows) == localizedTextCount);\n")
    for key, _, _, _ in texts:
        lines.append(f"QString LocalizedStrings::{accessors[key]}() const {{ return text(LocalizedText::{key}); }}\n")
    return "".join(lines)


def english_table(sources, texts, identifiers) -> str:
    lines = ["/* The English texts of the client, and the names of the vocabulary entries",
             "   under their identifiers. Generated by tools/codegen from resources/text/",
             "   and resources/vocabulary/. Do not edit. */", ""]
    lines += [f"{strings_literal(key)} = {strings_literal(text)};" for key, text, kind, _ in texts if kind != "derived"]
    lines += ["", "/* Vocabulary entries */"]
    lines += [f"{strings_literal(identifier)} = {strings_literal(name)};" for identifier, name in identifiers]
    return "\n".join(lines) + "\n"


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    texts, identifiers, accessors = load(sources)
    return {
        "LocalizedText.h": enum_header(sources, texts),
        "LocalizedStringsAccessors.h": accessor_header(sources, texts, accessors),
        "LocalizedStringsTable.cpp": table_source(sources, texts, accessors),
        "resources/en.lproj/Localizable.strings": english_table(sources, texts, identifiers),
    }
