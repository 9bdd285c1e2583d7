"""Reads iCalendar files with the icalendar package, an implementation
independent of the one that wrote them, and prints what it found as JSON: per
file, the calendar's properties and the properties of each event, in their
order, with date-times as UTC texts (YYYYMMDDTHHMMSSZ) and texts unescaped.

    read_calendars.py file.ics...
"""

import datetime
import json
import sys

import icalendar


def plain(value):
    if isinstance(value, list):
        return ",".join(plain(v) for v in value)
    if hasattr(value, "dt"):
        moment = value.dt
        if not isinstance(moment, datetime.datetime) or moment.utcoffset() != datetime.timedelta(0):
            raise ValueError(f"not a UTC date-time: {moment!r}")
        return moment.strftime("%Y%m%dT%H%M%SZ")
    if hasattr(value, "cats"):
        return ",".join(str(c) for c in value.cats)
    return str(value)


def properties(component):
    return [[name, plain(value)] for name, value in component.property_items(recursive=False, sorted=False)
            if name not in ("BEGIN", "END")]


def read(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    if calendar.errors:
        raise ValueError(f"{path}: {calendar.errors}")
    return {
        "name": calendar.name,
        "properties": properties(calendar),
        "components": [{"name": c.name, "properties": properties(c), "errors": [str(e) for e in c.errors]}
                       for c in calendar.subcomponents],
    }


def main():
    json.dump([read(path) for path in sys.argv[1:]], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
