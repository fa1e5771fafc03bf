"""Makes a producer's PDF the same from run to run where the producer itself
cannot be told a date: every date and the document ID are overwritten in
place with fixed text of the same length, so offsets stay right."""

import re


def fixed(data: bytes) -> bytes:
    data = re.sub(rb"D:\d{14}", b"D:20260101000000", data)
    data = re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d",
                  b"2026-01-01T00:00:00", data)
    data = re.sub(rb"<([0-9A-Fa-f]{16,})>", lambda m: b"<" + b"0" * len(m.group(1)) + b">", data)
    data = re.sub(rb"/DocChecksum /[0-9A-F]+", lambda m: b"/DocChecksum /" + b"0" * (len(m.group(0)) - 14), data)
    data = re.sub(rb"uuid:[0-9a-fA-F-]{36}", b"uuid:00000000-0000-0000-0000-000000000000", data)
    return data


def fix_file(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(fixed(data))
