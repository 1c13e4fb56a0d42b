"""The real program as a native Wayland client, driven through AT-SPI alone.

    wayland_suite.py MIRVANE [NAME...]

Runs every scenario, or those whose names begin with one of the NAMEs.

Run inside launch.py --wayland, which provides weston, the buses and the
log of weston's protocol stream. There is no X input here and weston's
headless back end has no seat: the program is typed into through its
edits' EditableText, its buttons are pressed through their Action, as a
screen reader or an input method does; what the compositor tells the
program arrives through a relay (wayland_relay.py). Every scenario starts
the program afresh in an empty folder.
"""

import os
import re
import subprocess
import sys
from dataclasses import dataclass

import books
import suite
import user
from user import Failure
from wayland_relay import Relay

APP_ID = "io.github.mirvane.Mirvane"
PROTOCOL_LOG = os.environ.get("DESKTOP_PROTOCOL_LOG", "")


@dataclass
class Program(user.Program):
    relay: Relay = None
    log_start: int = 0  # where the protocol log stood when it started
    toplevel: int = 0  # the object id of its main window's xdg_toplevel


# The compositor's view: the requests of the program that weston logged

def requests(program, pattern):
    """The groups of every logged request that matches pattern, a regular
    expression for the request as weston writes it, in order."""
    with open(PROTOCOL_LOG, "rb") as log:
        log.seek(program.log_start)
        text = log.read().decode("utf-8", "replace")
    request = re.compile(r" rq " + pattern + r"$", re.MULTILINE)
    return [match.groups() for match in request.finditer(text)]


def toplevel_ids(program, request, argument):
    """The xdg_toplevels that made request with this one argument."""
    return [int(number) for number, seen in requests(
        program, r"xdg_toplevel@(\d+)\." + request + r"\((.*)\)") if seen == argument]


def parent_of(program, toplevel):
    """The toplevel that toplevel last named its parent, 0 for none."""
    parents = [parent for child, parent in requests(
        program, r"xdg_toplevel@(\d+)\.set_parent\((?:xdg_toplevel@(\d+)|nil)\)")
        if int(child) == toplevel]
    return int(parents[-1] or 0) if parents else 0


# The program

def start(executable, folder, log):
    """Starts the program in folder, on its own relay to weston, and waits
    for its window."""
    runtime = os.environ["XDG_RUNTIME_DIR"]
    relay_path = os.path.join(runtime, "relay-" + os.path.basename(folder))
    relay = Relay(os.path.join(runtime, os.environ["WAYLAND_DISPLAY"]), relay_path)
    log_start = os.path.getsize(PROTOCOL_LOG)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", WAYLAND_DISPLAY=relay_path)
    if "ASAN_OPTIONS" in env:
        # Mesa's EGL keeps, until exit, memory that its drivers take, and
        # the drivers are gone by the leak check: only a full unwind shows
        # libEGL_mesa behind it, as scripts/lsan.supp names it.
        env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    with open(log, "wb") as log:
        process = subprocess.Popen([executable], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT,
                                   preexec_fn=user.in_own_group)
    program = Program(process, folder, relay=relay, log_start=log_start)
    try:
        program.app = user.await_value("an accessible application of the program's process",
                                       lambda: user.application_of(process.pid))
        user.await_value("the main window in the accessible tree",
                         lambda: user.main_window(program))
        program.toplevel = user.await_value(
            f"a toplevel titled {user.CAPTION!r} in weston's protocol log", lambda: next(
                iter(toplevel_ids(program, "set_title", f'"{user.CAPTION}"')), None))
    except BaseException:
        stop(program)
        raise
    return program


def stop(program):
    user.stop(program)
    program.relay.stop()


def press(program, caption):
    """Presses the main window's button with this caption. The button
    clicks a moment later, as it shows itself pressed first: wait for what
    the click does before touching the window again."""
    user.control(program, "push button", caption).queryAction().doAction(0)


def fill(program, texts):
    """Hands each edit field its text, as an input method does."""
    for label, text in zip(user.FIELDS, texts):
        field = user.edit(program, label)
        field.queryEditableText().setTextContents(text)
        user.expect(f"the edit field {label}", lambda: user.text_of(field), text)


def add(program, texts):
    fill(program, texts)
    press(program, "Добавить")


# Boxes

def showing_alerts(program, caption):
    return [each for each in user.top_levels(program, "alert")
            if each.name == caption and user.has_state(each, user.pyatspi.STATE_SHOWING)]


def expect_box(program, caption, text, buttons):
    """A box of the program's own, shown as a child of the main window,
    which is all a client can tell the compositor of a modal box."""
    alert = user.await_value(f"a box captioned {caption!r}", lambda: next(
        iter(showing_alerts(program, caption)), None))
    user.expect(f"the text of the box {caption!r}", lambda: user.box_texts(alert), [text])
    user.expect(f"the buttons of the box {caption!r}, default first",
                lambda: user.box_buttons(alert), list(buttons))
    # The latest such toplevel: a box is made afresh each time.
    box = user.await_value(f"a toplevel titled {caption!r} besides the main window",
                           lambda: ([each for each in toplevel_ids(
                               program, "set_title", f'"{caption}"')
                               if each != program.toplevel] or [None])[-1])
    user.expect(f"the parent of the box {caption!r}", lambda: parent_of(program, box),
                program.toplevel)
    return alert


def answer(program, alert, button):
    """Presses a button of the box and waits until the box has gone."""
    caption = alert.name
    user.await_value(f"the button {button!r} in the box {caption!r}",
                     lambda: user.find(alert, "push button", button)).queryAction().doAction(0)
    user.expect(f"the box {caption!r} after pressing {button}",
                lambda: len(showing_alerts(program, caption)), 0)
    user.expect_running(program, f"pressing {button} in the box {caption!r}")


# Scenarios: each takes the started program.

def start_up(program):
    user.expect("the main window's app id", lambda: toplevel_ids(
        program, "set_app_id", f'"{APP_ID}"'), [program.toplevel])
    x, y, width, height = user.extents(user.main_window(program))
    if (width, height) != suite.CLIENT:
        raise Failure(f"client area: expected {suite.CLIENT}, saw {(width, height)}")
    press(program, "Добавить")
    answer(program, expect_box(program, "Help", "Please input name", ["OK"]), "OK")
    user.expect("the edit fields", lambda: user.edit_texts(program), books.EMPTY)


def add_and_save(program):
    book = []
    for texts in (suite.ANNA, suite.BORIS):
        add(program, texts)
        book.append(texts)
        user.expect_book(program, book, f"adding {texts[0]}")
    press(program, "Сохранить")
    answer(program, expect_box(program, "Help", "Success save", ["OK"]), "OK")
    data = suite.written(program, "Mirvane.bin")
    if data != books.image([suite.ANNA, suite.BORIS]):
        raise Failure(f"Mirvane.bin: expected the book of Anna and Boris, saw the slots "
                      f"{books.slots_of(data)[:3]}")


def close(program):
    """The close a user asks for through the compositor: its title bar's
    button, a dock, a key of the compositor's."""
    add(program, suite.ZOE)
    user.expect_book(program, [suite.ZOE], "adding Zoe")
    program.relay.close_toplevel(program.toplevel)
    suite.expect_exit(program, "the compositor's close")
    if os.listdir(program.folder):
        raise Failure(f"after closing: expected an empty folder, saw {os.listdir(program.folder)}")


SCENARIOS = [
    ("start-up", start_up),
    ("add and save", add_and_save),
    ("close the window", close),
]


def main():
    executable = os.path.abspath(sys.argv[1])
    scenarios = [(name, play, lambda folder, log: start(executable, folder, log))
                 for name, play in SCENARIOS]
    return suite.run_chosen(scenarios, stop, "Wayland")


if __name__ == "__main__":
    sys.exit(main())
