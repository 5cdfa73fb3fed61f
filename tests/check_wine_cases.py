#!/usr/bin/python3
"""Every case that runs a Windows program under Wine (wine.*, parity.*)
shares the run's one Wine desktop: it must hold that desktop's lock and
need the Wine prefix fixture. A case without the lock runs beside another
Wine case, and each deactivation of one program's window sends the other
a mouse move (a drag step more than the user made).

    check_wine_cases.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys


def main():
    ctest, build_dir = sys.argv[1:3]
    listing = json.loads(subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                                        check=True, capture_output=True, text=True).stdout)
    checked, faults = 0, []
    for case in listing["tests"]:
        name = case["name"]
        if not name.startswith(("wine.", "parity.")) or name.startswith("wine.prefix."):
            continue
        checked += 1
        properties = {p["name"]: p["value"] for p in case.get("properties", [])}
        if "wine_desktop" not in properties.get("RESOURCE_LOCK", []):
            faults.append(f"{name} does not hold the lock wine_desktop")
        if "wine_prefix" not in properties.get("FIXTURES_REQUIRED", []):
            faults.append(f"{name} does not need the fixture wine_prefix")
    if checked == 0:
        faults.append("no wine.* or parity.* case is registered")
    for fault in faults:
        print(fault)
    print(f"{checked} Wine cases checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
