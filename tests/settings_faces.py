#!/usr/bin/env python3
"""Checks that the engine's three faces offer the same settings: the options
of the UCI handshake, the features of xboard's protover answer and the
console's OPTION listing.

  settings_faces.py ENGINE

A setting xboard has a command of its own for is offered by that command's
feature (Hash is memory, Threads is cores, offered as smp; Ponder is hard
and easy, which xboard sends unasked) and by no option line; every other
setting is an xboard option of the same name, type, value and range (a UCI
string is xboard's -string, or -file when it names a file; UCI writes its
empty default <empty>). The console lists every setting, with the console's
own command where it has one. A setting one face offers and another does not fails the check.
Exit status 0 when the faces agree, 1 otherwise.
"""
import argparse
import re
import sys

from uci_conformance import ANSWER, START, Engine, Failure

# UCI option -> (xboard's command, the feature that offers it or None, the
# console's command or None).
NATIVE = {
    "Hash": ("memory", "memory=1", "MEMORY"),
    "Threads": ("cores", "smp=1", "THREADS"),
    "Ponder": ("hard, easy", None, None),
}

UCI_OPTION = re.compile(r"option name (?P<name>.+?) type (?P<type>check|spin|button|string|combo)"
                        r"(?: default (?P<default>\S+))?(?: min (?P<min>-?\d+) max (?P<max>-?\d+))?")
XBOARD_OPTION = re.compile(r'feature option="(?P<name>.+?) -(?P<type>check|spin|button|combo)'
                           r'(?: (?P<value>-?\d+))?(?: (?P<min>-?\d+) (?P<max>-?\d+))?"'
                           r'|feature option="(?P<text_name>.+?) -(?P<text_type>string|file) (?P<text>[^"]*)"')
LISTING = re.compile(r"(?P<name>[^=(]+?)(?:=(?P<value>-?\d+))? \((?P<type>check|spin|button)"
                     r"(?:, (?P<min>-?\d+) to (?P<max>-?\d+)|, 1 or 0)?(?:; also (?P<console>\S+))?\)"
                     r"|(?P<text_name>[^=(]+?)=(?P<text>.*) \((?P<text_type>string), (?P<takes>[^;)]+)\)")
# What a UCI string's empty default reads as on the other faces.
UCI_EMPTY = "<empty>"


def text_fields(found):
    """A match of XBOARD_OPTION or LISTING as the fields of a UCI option: a
    string's text stands in its value."""
    o = found.groupdict()
    if o["text_name"] is None:
        return o
    return {"name": o["text_name"], "type": o["text_type"], "value": o["text"] or UCI_EMPTY, "min": None,
            "max": None, "console": None, "takes": o.get("takes")}


def uci_options(engine):
    options = {}
    for line in engine.handshake():
        if not line.startswith("option "):
            continue
        found = UCI_OPTION.fullmatch(line)
        if not found:
            raise Failure(f"UCI option line not understood: {line!r}")
        o = found.groupdict()
        if o["type"] == "check":
            o["default"] = {"true": "1", "false": "0"}[o["default"]]
        options[o["name"]] = o
    return options


def xboard_features(engine):
    """The plain features (name=value) and the option features, by name."""
    for line in ["xboard", "protover 2"]:
        engine.send(line)
    _, before = engine.expect("feature done=1", START, "the end of the feature list")
    plain, options = set(), {}
    for line in before:
        if line.startswith('feature option="'):
            found = XBOARD_OPTION.fullmatch(line)
            if not found:
                raise Failure(f"xboard option feature not understood: {line!r}")
            o = text_fields(found)
            options[o["name"]] = o
        elif line.startswith("feature "):
            plain.add(line[len("feature "):])
    return plain, options


def console_listing(engine):
    engine.send("option")
    engine.send("ping 1")
    _, before = engine.expect(r"(> )*pong 1", ANSWER, "the end of the listing")
    listed = {}
    for line in before:
        line = re.sub(r"^(> )+", "", line)
        found = LISTING.fullmatch(line)
        if found:
            o = text_fields(found)
            listed[o["name"]] = o
    return listed


def compare(uci, plain, xboard, console):
    problems = []
    for name, o in uci.items():
        if name in NATIVE:
            command, feature, console_command = NATIVE[name]
            if feature and feature not in plain:
                problems.append(f"{name}: xboard's {command} is not offered (feature {feature})")
            if name in xboard:
                problems.append(f"{name}: xboard has {command} for it, and an option line besides")
        elif name not in xboard:
            problems.append(f"{name}: a UCI option, and no xboard option")
        else:
            x = xboard[name]
            if x["type"] == "file" and o["type"] == "string":
                x = dict(x, type="string")
            if x["type"] != o["type"]:
                problems.append(f"{name}: UCI type {o['type']}, xboard type {x['type']}")
            elif (x["value"], x["min"], x["max"]) != (o["default"], o["min"], o["max"]):
                problems.append(f"{name}: xboard offers {x['value']} {x['min']} {x['max']}, "
                                f"UCI {o['default']} {o['min']} {o['max']}")
        console_command = NATIVE.get(name, (None, None, None))[2]
        c = console.get(name)
        if c is None:
            problems.append(f"{name}: a UCI option the console does not list")
        elif (c["type"], c["value"], c["min"], c["max"], c["console"]) != (
                o["type"], o["default"], o["min"], o["max"], console_command):
            problems.append(f"{name}: the console lists {c}, UCI offers {o}")
    problems += [f"{name}: an xboard option, and no UCI option" for name in xboard if name not in uci]
    problems += [f"{name}: listed by the console, and no UCI option" for name in console if name not in uci]
    return problems


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    args = p.parse_args()
    engines = [Engine(args.engine) for _ in range(3)]
    try:
        uci = uci_options(engines[0])
        plain, xboard = xboard_features(engines[1])
        console = console_listing(engines[2])
        for engine in engines:
            if engine.close() != 0:
                raise Failure("a non-zero exit status")
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    problems = compare(uci, plain, xboard, console)
    for problem in problems:
        print("FAILED: " + problem)
    if not problems:
        print(f"the faces agree on {len(uci)} settings: {', '.join(uci)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
