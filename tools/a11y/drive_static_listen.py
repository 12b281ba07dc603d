#!/usr/bin/python3
"""Drives a running tillcast through its accessibility interface, as a screen reader or a GUI
test driver would: chooses the static LAN mode with the DVR as client, ticks Enable All,
presses ConnectAll, then connects sixteen DVRs on 2001 to 2016 and checks the lines they get.
Run it through run_static_listen.sh, which starts the program on a virtual display."""
import socket
import sys
import time

import pyatspi


def find_app(name, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and app.name.lower() == name:
                return app
        time.sleep(0.3)
    sys.exit(f"no application {name!r} on the accessibility bus")


def find(root, name, role=None, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = pyatspi.findDescendant(
            root, lambda a: a.name == name and (role is None or a.getRole() == role))
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"no control named {name!r}")


def press(accessible):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("press", "click", "toggle", "Press", "Toggle"):
            actions.doAction(i)
            return
    actions.doAction(0)


def main():
    app = find_app("tillcast")
    press(find(app, "Static Tillcast (DVR = Client)", pyatspi.ROLE_RADIO_BUTTON))
    press(find(app, "Next", pyatspi.ROLE_PUSH_BUTTON))
    press(find(app, "Enable All", pyatspi.ROLE_CHECK_BOX))
    press(find(app, "ConnectAll", pyatspi.ROLE_PUSH_BUTTON))
    time.sleep(1)
    status = find(app, "Status channel 16")
    print("channel 16 status:", status.description or status.queryText().getText(0, -1))

    dvrs = []
    for channel in range(1, 17):
        dvrs.append(socket.create_connection(("127.0.0.1", 2000 + channel), timeout=5))
    time.sleep(2.5)
    failures = 0
    for channel, dvr in enumerate(dvrs, start=1):
        dvr.settimeout(1)
        received = b""
        try:
            while received.count(b"\r\n") < 2:
                chunk = dvr.recv(4096)
                if not chunk:
                    break
                received += chunk
        except socket.timeout:
            pass
        lines = received.split(b"\r\n")
        expected = [f"POS#{channel}: 0".encode(), f"POS#{channel}: 1".encode()]
        ok = lines[:2] == expected
        failures += not ok
        print(f"port {2000 + channel}: {lines[:2]} {'ok' if ok else 'WRONG'}")
        dvr.close()
    print("status of channel 1 after the DVRs left:",
          find(app, "Status channel 1").description)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
