"""Runs a command on a private desktop and tears the desktop down after it.

    launch.py [--window-manager openbox | --wayland] -- COMMAND...

The desktop: Xvfb on a free display, optionally openbox, a D-Bus session bus
and the accessibility bus on it. The command gets DISPLAY, the bus address, a
fresh HOME and XDG_RUNTIME_DIR, and DESKTOP_WINDOW_MANAGER naming the window
manager ("" for none). The launcher exits with the command's status.

With --wayland, weston's headless back end stands in for Xvfb and its window
manager: the command gets WAYLAND_DISPLAY in place of DISPLAY, Qt's Wayland
platform, and DESKTOP_PROTOCOL_LOG, the file where weston writes every
request and event of its clients.
"""

import argparse
import ctypes
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

START_TIMEOUT = 10.0
PR_SET_PDEATHSIG = 1

libc = ctypes.CDLL(None, use_errno=True)


def in_own_group():
    # One signal to the group ends a process with its children, and the
    # kernel ends it should the launcher die without cleaning up.
    os.setpgid(0, 0)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Failure(Exception):
    """Something was not as expected; the message says what was expected
    and what was seen."""


def read_line(fd, what):
    """The first line written to the pipe fd, waiting at most START_TIMEOUT."""
    data = b""
    deadline = time.monotonic() + START_TIMEOUT
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"{what} did not start within {START_TIMEOUT:.0f} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failure(f"{what} exited before it started")
        data += chunk
    os.close(fd)
    return data.decode().strip()


def wait_until(what, check):
    deadline = time.monotonic() + START_TIMEOUT
    while not check():
        if time.monotonic() > deadline:
            raise Failure(f"{what} within {START_TIMEOUT:.0f} s")
        time.sleep(0.05)


def accepts(path):
    """Whether a program listens on the Unix socket at path."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
        try:
            sock.connect(path)
        except OSError:
            return False
    return True


def output(command, env):
    """What command prints, or None when it fails or hangs."""
    try:
        done = subprocess.run(command, env=env, capture_output=True, text=True,
                              timeout=START_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout if done.returncode == 0 else None


class Desktop:
    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.env = dict(os.environ)
        # Our desktop only, whatever desktop the launcher runs on.
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)

    def spawn(self, command, log=None, **options):
        """Starts command with its output in the file log, or in ours without one."""
        out = open(os.path.join(self.folder, log), "wb") if log else None
        try:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=out and subprocess.STDOUT, env=self.env,
                                       preexec_fn=in_own_group, **options)
        finally:
            if out:
                out.close()
        self.processes.append(process)
        return process

    def logs(self):
        for name in sorted(os.listdir(self.folder)):
            if name.endswith(".log"):
                with open(os.path.join(self.folder, name), errors="replace") as log:
                    yield name, log.read()

    def start_x_server(self):
        # Xvfb picks a free display and writes its number to the pipe.
        readable, writable = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(writable), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp"], "xvfb.log", pass_fds=[writable])
        os.close(writable)
        self.env["DISPLAY"] = ":" + read_line(readable, "Xvfb")

    def start_window_manager(self, name):
        self.spawn([name], name + ".log")
        wait_until(f"{name} did not take the screen",
                   lambda: "window id #" in (output(
                       ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env) or ""))

    def start_compositor(self):
        # Without the pixman renderer the headless output draws nothing.
        self.spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                    "--socket=wayland-desktop", "--width=1024", "--height=768", "--no-config",
                    "--debug"], "weston.log")
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], "wayland-desktop")
        wait_until("weston did not listen on its socket", lambda: accepts(path))
        self.env.update(WAYLAND_DISPLAY="wayland-desktop", QT_QPA_PLATFORM="wayland")
        # The protocol stream, read from before any client of ours connects:
        # weston-debug's own first requests show when it has subscribed.
        log = os.path.join(self.folder, "protocol")
        self.spawn(["weston-debug", "--output", log, "proto"])
        wait_until("weston-debug did not subscribe to the protocol stream",
                   lambda: os.path.exists(log) and os.path.getsize(log) > 0)
        self.env["DESKTOP_PROTOCOL_LOG"] = log

    def start_buses(self):
        readable, writable = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={writable}",
                    f"--address=unix:path={self.folder}/bus"],
                   "dbus.log", pass_fds=[writable])
        os.close(writable)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(readable, "dbus-daemon")
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "at-spi.log")
        # Programs ask the session bus for the accessibility bus and register
        # with the registry on it: wait until both answer.
        wait_until("the accessibility bus was not registered",
                   lambda: "true" in (self.reply(
                       "--session", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus") or ""))
        address = self.reply("--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                             "org.a11y.Bus.GetAddress").split('"')[1]
        wait_until("the accessibility registry did not answer",
                   lambda: self.reply(f"--bus={address}", "--dest=org.freedesktop.DBus",
                                      "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus.StartServiceByName",
                                      "string:org.a11y.atspi.Registry", "uint32:0") is not None)

    def reply(self, *arguments):
        """The reply to a D-Bus call, or None when it fails."""
        return output(["dbus-send", "--print-reply", *arguments], self.env)

    def stop(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def on_signal(number, frame):
    raise SystemExit(128 + number)


def main():
    parser = argparse.ArgumentParser()
    session = parser.add_mutually_exclusive_group()
    session.add_argument("--window-manager", default="")
    session.add_argument("--wayland", action="store_true")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, on_signal)

    folder = tempfile.mkdtemp(prefix="mirvane-desktop-")
    desktop = Desktop(folder)
    try:
        home = os.path.join(folder, "home")
        runtime = os.path.join(folder, "runtime")
        os.mkdir(home)
        os.mkdir(runtime, 0o700)
        desktop.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                           DESKTOP_WINDOW_MANAGER="weston" if args.wayland
                           else args.window_manager)
        if args.wayland:
            desktop.start_compositor()
        else:
            desktop.start_x_server()
        if args.window_manager:
            desktop.start_window_manager(args.window_manager)
        desktop.start_buses()
        return desktop.spawn(args.command).wait()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        for name, text in desktop.logs():
            print(f"--- {name}\n{text}", file=sys.stderr)
        return 1
    finally:
        desktop.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
