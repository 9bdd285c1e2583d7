"""Writes seed inputs for the message-frame fuzz target into the given folder."""
import plistlib
import struct
import sys
from pathlib import Path

out = Path(sys.argv[1])
report = {"statusClass": -2, "statusCode": 200, "statusMessage": "Zürich done"}
request = [{"action": "copy", "sourcePath": "/a", "destinationPath": "/b",
            "attributes": {"permissions": 0o755}, "arguments": ["-R", "x"]},
           {"action": "mkdir", "sourcePath": "/c"}]
values = [report, request, {"successful": True}, True,
          {"data": b"\x00\x01", "when": __import__("datetime").datetime(2020, 1, 2, 3, 4, 5),
           "real": 2.5, "list": [1, [2, [3, {}]]]}]


def frame(kind, payload):
    return struct.pack(">II", kind, len(payload)) + payload


for i, value in enumerate(values):
    binary = plistlib.dumps(value, fmt=plistlib.FMT_BINARY)
    xml = plistlib.dumps(value, fmt=plistlib.FMT_XML)
    (out / f"binary-{i}").write_bytes(frame(112, binary) + frame(113, binary))
    (out / f"xml-{i}").write_bytes(frame(112, xml))
    (out / f"bare-{i}").write_bytes(binary)
(out / "empty-frame").write_bytes(frame(112, b"") + frame(112, b"x"))
