#!/usr/bin/env python3
"""Checks an installed udev rules file against the keyboards config.xml names.

  check_installed_rules.py <config.xml> <rules file> <modules-load file>

The rules must give the seat user (uaccess) exactly /dev/uinput and the event and hidraw nodes
of every configured vendor/product id, nothing else, and never through a mode, group or owner;
the file must sort before the seat rules (73-seat-late.rules) that turn the tag into access;
the modules-load entry must load uinput. config.xml is read with Python's own parser, apart
from the program's reader that wrote the rules.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree


def configured_ids(config_path):
    ids = set()
    for mode in ElementTree.parse(config_path).getroot().iter("mode"):
        vid, pid = mode.get("vid"), mode.get("pid")
        if vid and pid:
            ids.add((int(vid, 16), int(pid, 16)))
    return ids


def rule_lines(rules_path):
    with open(rules_path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", "")
    return [line.strip() for line in text.splitlines() if line.strip() and not line.lstrip().startswith("#")]


def main():
    config_path, rules_path, modules_path = sys.argv[1:4]
    faults = []
    number = re.match(r"(\d+)-", os.path.basename(rules_path))
    if not number or int(number.group(1)) >= 73:
        faults.append(f"{os.path.basename(rules_path)} does not sort before 73-seat-late.rules")

    wanted = configured_ids(config_path)
    if not wanted:
        faults.append(f"{config_path} names no keyboard")
    granted = {"input": set(), "hidraw": set()}
    uinput = False
    id_match = re.compile(r'ATTRS\{idVendor\}=="([0-9a-fA-F]{4})", ATTRS\{idProduct\}=="([0-9a-fA-F]{4})"')
    for line in rule_lines(rules_path):
        if re.search(r"\b(MODE|GROUP|OWNER)\s*[:+]?=", line):
            faults.append(f"access through a mode, group or owner: {line}")
        if 'TAG+="uaccess"' not in line:
            faults.append(f"a rule that grants nothing: {line}")
            continue
        if line.startswith('KERNEL=="uinput", SUBSYSTEM=="misc",'):
            uinput = True
            continue
        subsystem = re.match(r'SUBSYSTEM=="(input|hidraw)"', line)
        ids = id_match.search(line)
        if not subsystem or not ids:
            faults.append(f"uaccess for something other than uinput or a configured keyboard: {line}")
            continue
        if subsystem.group(1) == "input" and 'KERNEL=="event*"' not in line:
            faults.append(f"input rule not limited to event nodes: {line}")
        granted[subsystem.group(1)].add((int(ids.group(1), 16), int(ids.group(2), 16)))
    if not uinput:
        faults.append("no uaccess rule for /dev/uinput")
    for subsystem, ids in granted.items():
        for vid, pid in sorted(wanted - ids):
            faults.append(f"configured keyboard {vid:04x}:{pid:04x} has no {subsystem} rule")
        for vid, pid in sorted(ids - wanted):
            faults.append(f"{subsystem} rule for {vid:04x}:{pid:04x}, which config.xml does not name")

    with open(modules_path, encoding="utf-8") as f:
        modules = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    if modules != ["uinput"]:
        faults.append(f"{modules_path} loads {modules}, not uinput alone")

    for fault in faults:
        print(f"check_installed_rules: {fault}", file=sys.stderr)
    if not faults:
        print(f"rules grant uinput and {len(wanted)} configured keyboard ids, nothing else")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
