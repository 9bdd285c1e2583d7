#!/usr/bin/env python3
"""Reads merged documents as a word processor would meet them, with nothing
but Python's standard library, and prints one JSON object per file:

  {"path": ..., "wellFormed": bool, "problems": [...], "text": ...,
   "mergeFields": n, "tokens": n}

Word (.docx): every XML part must parse; the text is that of the main
document: one line per paragraph, a table row as one line of its cells
joined by " | " (the paragraphs of a cell joined by " / "), breaks as line
feeds inside a paragraph shown as " / " too, tabs as tab characters.
Pages '09 (.pages): "index.xml" must parse; the text is that of its text
elements, one line per paragraph element ("sf:p").
RTF (.rtf): the text of the body, destinations left out, one line per
paragraph.
"""

import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
SF = "{http://developer.apple.com/namespaces/sf}"


def docx_paragraph(p):
    out = []
    for node in p.iter():
        if node.tag == W + "t":
            out.append(node.text or "")
        elif node.tag == W + "tab":
            out.append("\t")
        elif node.tag == W + "br":
            out.append(" / ")
    return "".join(out)


def docx_block(element, lines):
    for child in element:
        if child.tag == W + "p":
            lines.append(docx_paragraph(child))
        elif child.tag == W + "tbl":
            for row in child.iter(W + "tr"):
                cells = []
                for cell in row.findall(W + "tc"):
                    cells.append(" / ".join(docx_paragraph(p) for p in cell.findall(W + "p")))
                lines.append(" | ".join(cells))
        elif child.tag in (W + "sdt", W + "sdtContent", W + "customXml"):
            docx_block(child, lines)


def read_docx(path, result):
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        for name in names:
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    ET.fromstring(archive.read(name))
                except ET.ParseError as error:
                    result["problems"].append(f"{name}: {error}")
        document = ET.fromstring(archive.read("word/document.xml"))
        body = document.find(W + "body")
        lines = []
        docx_block(body, lines)
        result["text"] = "\n".join(lines)
        fields = 0
        for name in names:
            if name.startswith("word/") and name.endswith(".xml"):
                data = archive.read(name).decode("utf-8")
                fields += len(re.findall(r"MERGEFIELD", data))
                result["tokens"] += data.count("$:")
        result["mergeFields"] = fields


def read_pages(path, result):
    with zipfile.ZipFile(path) as archive:
        data = archive.read("index.xml")
    try:
        root = ET.fromstring(data)
    except ET.ParseError as error:
        result["problems"].append(f"index.xml: {error}")
        return
    lines = []
    for p in root.iter(SF + "p"):
        lines.append("".join(p.itertext()))
    result["text"] = "\n".join(lines)
    result["tokens"] = data.decode("utf-8").count("$:")


SKIPPED = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "listtable", "listoverridetable",
           "generator", "rsidtbl"}


def read_rtf(path, result):
    data = open(path, "rb").read().decode("latin-1")
    out = []
    stack = [False]
    uc = [1]
    skip_next = 0
    i = 0
    group_start = False
    while i < len(data):
        c = data[i]
        if c == "{":
            stack.append(stack[-1])
            uc.append(uc[-1])
            group_start = True
            i += 1
            continue
        if c == "}":
            stack.pop()
            uc.pop()
            i += 1
            continue
        if c == "\\":
            m = re.match(r"\\([a-zA-Z]+)(-?\d+)? ?", data[i:])
            if m:
                word, param = m.group(1), m.group(2)
                i += m.end()
                if group_start and word in SKIPPED:
                    stack[-1] = True
                group_start = False
                if stack[-1]:
                    continue
                if word in ("par", "line"):
                    out.append("\n")
                elif word == "tab":
                    out.append("\t")
                elif word == "uc":
                    uc[-1] = int(param)
                elif word == "u":
                    code = int(param)
                    out.append(chr(code + 65536 if code < 0 else code))
                    skip_next = uc[-1]
                continue
            nxt = data[i + 1] if i + 1 < len(data) else ""
            if nxt == "*":
                stack[-1] = True
                i += 2
                continue
            if nxt == "'":
                if not stack[-1]:
                    if skip_next:
                        skip_next -= 1
                    else:
                        out.append(bytes([int(data[i + 2:i + 4], 16)]).decode("cp1252"))
                i += 4
                continue
            if not stack[-1] and nxt in "\\{}":
                out.append(nxt)
            i += 2
            continue
        group_start = False
        i += 1
        if c in "\r\n" or stack[-1]:
            continue
        if skip_next:
            skip_next -= 1
            continue
        out.append(c)
    if data.count("{") - data.count("\\{") != data.count("}") - data.count("\\}"):
        result["problems"].append("unbalanced groups")
    result["text"] = "".join(out).strip("\n")
    result["tokens"] = result["text"].count("$:")


def main():
    for path in sys.argv[1:]:
        result = {"path": path, "problems": [], "text": "", "mergeFields": 0, "tokens": 0}
        try:
            if path.endswith(".docx"):
                read_docx(path, result)
            elif path.endswith(".pages"):
                read_pages(path, result)
            elif path.endswith(".rtf"):
                read_rtf(path, result)
        except Exception as error:  # noqa: BLE001 - every failure is a finding
            result["problems"].append(f"{type(error).__name__}: {error}")
        result["wellFormed"] = not result["problems"]
        print(json.dumps(result))


if __name__ == "__main__":
    main()
