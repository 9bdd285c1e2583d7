"""A small generator that exercises the build wiring: every [[constant]] of
the sources becomes a C++ constant, one header per source."""

from __future__ import annotations

import pathlib

from codegen_support import SourceError, banner, cpp_string, load_toml


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    outputs = {}
    for source in sources:
        data = load_toml(source)
        seen = set()
        lines = [banner([source]), "#pragma once\n", "namespace SampleConstants {\n"]
        for entry in data.get("constant", []):
            name = entry.get("name")
            if not name or not name.isidentifier():
                raise SourceError(source, f"constant name {name!r} is not an identifier")
            if name in seen:
                raise SourceError(source, f"constant {name} is defined twice")
            seen.add(name)
            value = entry.get("value")
            if isinstance(value, bool) or not isinstance(value, (int, str)):
                raise SourceError(source, f"constant {name} must be an integer or a text")
            if isinstance(value, int):
                lines.append(f"inline constexpr long long {name} = {value};\n")
            else:
                lines.append(f"inline constexpr const char *{name} = {cpp_string(value)};\n")
        lines.append("}\n")
        outputs[f"generated/{source.stem}.h"] = "".join(lines)
    return outputs
