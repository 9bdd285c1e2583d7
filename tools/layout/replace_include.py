#!/usr/bin/env python3
"""Replaces an include of a header that was split by includes of the headers
that now hold the classes a file names.

  tools/layout/replace_include.py shell/ShellHosts.h shell/ShellUiHost.h ...
"""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def main(old, news):
    line = '#include "%s"\n' % old
    files = subprocess.run(["git", "grep", "-l", "-F", line.strip(), "--", "client", "tests", "bench", "app"],
                           cwd=ROOT, capture_output=True, text=True).stdout.split()
    for name in files:
        path = ROOT / name
        text = path.read_text()
        body = text.replace(line, "")
        wanted = []
        for new in news:
            cls = pathlib.Path(new).stem
            own = '#include "%s"' % new
            if re.search(r"\b%s\b" % re.escape(cls), body) and own not in body and path.stem != cls:
                wanted.append('#include "%s"\n' % new)
        # Into the include block the old line stood in, sorted with it.
        start = text.index(line)
        block_start = text.rfind("\n\n", 0, start) + 2 if text.rfind("\n\n", 0, start) >= 0 else 0
        block_end = text.find("\n\n", start)
        block_end = len(text) if block_end < 0 else block_end + 1
        block = [l + "\n" for l in text[block_start:block_end].splitlines() if l.strip()]
        block = [l for l in block if l != line] + wanted
        project = sorted(l for l in block if l.startswith('#include "'))
        others = [l for l in block if not l.startswith('#include "')]
        text = text[:block_start] + "".join(others + project) + text[block_end:]
        path.write_text(text)
        print(name, len(wanted))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
