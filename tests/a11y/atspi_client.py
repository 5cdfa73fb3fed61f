#!/usr/bin/python3
"""Reads a program's accessible tree from the AT-SPI bus, as a screen reader does.

    atspi_client.py dump APP           the tree as JSON, one object a node
    atspi_client.py text APP           the tree as indented text
    atspi_client.py do-action APP NAME runs action 0 of the node named NAME
    atspi_client.py listen APP NAME EVENT...
                                       listens for the events (AT-SPI event
                                       types, such as object:children-changed),
                                       runs action 0 of NAME, and prints each
                                       event of APP as JSON until every type
                                       has come (exit code 4: not in 20 s)
    atspi_client.py parent-after-action APP NAME WINDOW
                                       runs action 0 of the node named NAME,
                                       waits until APP has no window named
                                       WINDOW, then asks the node, kept from
                                       before, for its parent afresh and
                                       prints the parent's name ("none")
    atspi_client.py hear APP EVENT...  the same without an action: prints
                                       "listening" once the listeners are in
                                       place, for the caller to act then
    atspi_client.py keys APP KEY GO [SECONDS]
                                       listens for keys as a screen reader
                                       does, consuming none: prints
                                       "listening", then "press NAME" or
                                       "release NAME" for each key; on a press
                                       of KEY it keeps the program waiting
                                       until the file GO exists; ends after
                                       KEY's release (exit code 4: not in
                                       SECONDS, 20 unless given)

APP is the application's name on the bus. Exit code 2: no such application
(yet), 3: no such node; the caller polls.
"""
import json
import sys

import pyatspi


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def node(accessible):
    states = sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates())
    entry = {"role": accessible.getRoleName(), "name": accessible.name, "states": states}
    entry["index"] = accessible.getIndexInParent()
    entry["interfaces"] = sorted(pyatspi.listInterfaces(accessible))
    try:
        component = accessible.queryComponent()
        extents = component.getExtents(pyatspi.DESKTOP_COORDS)
        entry["extents"] = [extents.x, extents.y, extents.width, extents.height]
        extents = component.getExtents(pyatspi.WINDOW_COORDS)
        entry["window_extents"] = [extents.x, extents.y, extents.width, extents.height]
    except NotImplementedError:
        pass
    try:
        action = accessible.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    try:
        entry["image_size"] = list(accessible.queryImage().getImageSize())
    except NotImplementedError:
        pass
    entry["children"] = [node(accessible.getChildAtIndex(i)) for i in range(accessible.childCount)]
    return entry


def application_node(app):
    entry = {"role": app.getRoleName(), "name": app.name, "children": []}
    entry["toolkit"] = app.get_toolkit_name()
    entry["version"] = app.get_toolkit_version()
    entry["children"] = [node(app.getChildAtIndex(i)) for i in range(app.childCount)]
    return entry


def as_text(entry, depth=0):
    line = "  " * depth + f"[{entry['role']}] \"{entry['name']}\""
    if "toolkit" in entry:
        line += f" toolkit {entry['toolkit']} {entry['version']}"
    if entry.get("states"):
        line += " {" + ", ".join(entry["states"]) + "}"
    if "extents" in entry:
        line += " at ({}, {}) {}x{}".format(*entry["extents"])
    if entry.get("actions"):
        line += " actions: " + ", ".join(entry["actions"])
    lines = [line]
    for child in entry["children"]:
        lines += as_text(child, depth + 1)
    return lines


def find_named(accessible, name):
    if accessible.name == name and accessible.getRole() != pyatspi.ROLE_APPLICATION:
        return accessible
    for i in range(accessible.childCount):
        found = find_named(accessible.getChildAtIndex(i), name)
        if found is not None:
            return found
    return None


def safe_name(accessible):
    try:
        return accessible.name
    except Exception:  # a node that is gone
        return None


def serve(ready, seconds=20):
    """Runs the registry's loop until a listener stops it or `seconds` pass;
    `ready` runs once the listeners are in place."""
    from gi.repository import GLib

    def run_ready():
        ready()
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    GLib.idle_add(run_ready)
    GLib.timeout_add_seconds(seconds, give_up)
    pyatspi.Registry.start()


def listen(app, app_name, target, expected):
    remaining = set(expected)

    def on_event(event):
        try:
            host = event.host_application.name
        except Exception:
            host = None
        if host != app_name:
            return
        child = event.any_data if isinstance(event.any_data, pyatspi.Accessible) else None
        print(json.dumps({"type": event.type, "source": safe_name(event.source), "detail1": event.detail1,
                          "child": safe_name(child) if child is not None else None,
                          "value": event.any_data if isinstance(event.any_data, str) else None}), flush=True)
        for kind in list(remaining):
            if event.type.startswith(kind):
                remaining.discard(kind)
        if not remaining:
            pyatspi.Registry.stop()

    for kind in expected:
        pyatspi.Registry.registerEventListener(on_event, kind)

    def act():
        if target is None:
            print("listening", flush=True)
        else:
            target.queryAction().doAction(0)

    serve(act)
    return 0 if not remaining else 4


def keys(hold, go, seconds=20):
    import os
    import time

    released = []

    def on_key(event):
        pressed = event.type == pyatspi.KEY_PRESSED_EVENT
        print(("press " if pressed else "release ") + event.event_string, flush=True)
        if pressed and event.event_string == hold:
            # The program waits for this answer before it acts on the key.
            deadline = time.monotonic() + 20
            while not os.path.exists(go) and time.monotonic() < deadline:
                time.sleep(0.001)
        elif event.event_string == hold:
            released.append(True)
            pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               synchronous=True, preemptive=True)

    serve(lambda: print("listening", flush=True), seconds)
    return 0 if released else 4


def parent_after_action(app, target, window):
    import time

    target.queryAction().doAction(0)
    deadline = time.monotonic() + 20
    while any(app.getChildAtIndex(i).name == window for i in range(app.childCount)):
        if time.monotonic() > deadline:
            print(f"the window '{window}' never went", file=sys.stderr)
            return 4
        time.sleep(0.05)
        app.clearCache()
    target.clearCache()
    parent = target.parent
    print(parent.name if parent is not None else "none")
    return 0


def main(argv):
    if len(argv) < 3 or argv[1] not in ("dump", "text", "do-action", "listen", "hear", "parent-after-action", "keys"):
        print(__doc__, file=sys.stderr)
        return 1
    app = find_application(argv[2])
    if app is None:
        print(f"no application '{argv[2]}' on the bus", file=sys.stderr)
        return 2
    if argv[1] == "hear":
        return listen(app, argv[2], None, argv[3:])
    if argv[1] == "keys":
        return keys(argv[3], argv[4], *(int(s) for s in argv[5:6]))
    if argv[1] in ("do-action", "listen", "parent-after-action"):
        target = find_named(app, argv[3])
        if target is None:
            print(f"no node named '{argv[3]}'", file=sys.stderr)
            return 3
        if argv[1] == "listen":
            return listen(app, argv[2], target, argv[4:])
        if argv[1] == "parent-after-action":
            return parent_after_action(app, target, argv[4])
        print("done" if target.queryAction().doAction(0) else "refused")
        return 0
    tree = application_node(app)
    print(json.dumps(tree) if argv[1] == "dump" else "\n".join(as_text(tree)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
