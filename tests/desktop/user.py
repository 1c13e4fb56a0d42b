"""What a user does to the program and what a screen reader hears of it.

Input is real X input from xdotool; the program is read back through AT-SPI
(pyatspi), as a screen reader reads it. Every wait is bounded by TIMEOUT and
says on failure what it expected and what it saw.
"""

import os
import re
import signal
import subprocess
import time
from dataclasses import dataclass

import pyatspi
from Xlib import X, display, protocol

import books
from launch import Failure, in_own_group

# The program answers in a fraction of a second; this leaves room for a
# loaded machine, and a wait only lasts this long when something is wrong.
TIMEOUT = 10.0
POLL = 0.05
CAPTION = "Mirvane версия 2.0"
WINDOW_MANAGER = os.environ.get("DESKTOP_WINDOW_MANAGER", "")


@dataclass
class Program:
    process: subprocess.Popen
    folder: str
    app: object = None  # its AT-SPI application
    window: int = 0  # the X window of its main window


def poll(probe, done, timeout=TIMEOUT):
    """Calls probe until done(value) holds; returns (held, last value)."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception as error:  # the program or its accessible went away
            value = error
        if not isinstance(value, Exception) and done(value):
            return True, value
        if time.monotonic() > deadline:
            return False, value
        time.sleep(POLL)


def expect(what, probe, expected, timeout=TIMEOUT):
    held, seen = poll(probe, lambda value: value == expected, timeout)
    if not held:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


def await_value(what, probe, timeout=TIMEOUT):
    """Waits for probe to give a value other than None and returns it."""
    held, seen = poll(probe, lambda value: value is not None, timeout)
    if not held:
        raise Failure(f"{what}: none within {timeout:.0f} s (last seen {seen!r})")
    return seen


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          timeout=TIMEOUT).stdout


# The program

def start(executable, folder, log, read_only=False, arguments=()):
    """Starts the program as a user does, in folder, and waits for its window.
    With read_only, the folder may not be written: its mode says so, and as
    root the program runs without the capabilities that override modes."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    command = [executable, *arguments]
    if read_only:
        os.chmod(folder, 0o555)
        if os.geteuid() == 0:
            command = ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"] + command
    with open(log, "wb") as log:
        process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT,
                                   preexec_fn=in_own_group)
    program = Program(process, folder)
    try:
        program.app = await_value("an accessible application of the program's process",
                                  lambda: application_of(process.pid))
        await_value("the main window in the accessible tree", lambda: main_window(program))
        program.window = await_value("an X window captioned " + CAPTION,
                                     lambda: next(iter(windows(program, "^Mirvane ")), None))
        if not WINDOW_MANAGER:
            # Nothing else gives the window the keyboard.
            run("xdotool", "windowfocus", "--sync", str(program.window))
    except BaseException:
        stop(program)
        raise
    return program


def stop(program):
    if program.process.poll() is None:
        os.killpg(program.process.pid, signal.SIGKILL)
    program.process.wait()


def application_of(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def expect_running(program, after):
    """The process outlives what just happened. A quit that it set off takes
    effect in the event loop's next turn; the look at the main window waits
    for the loop to answer, so by then the process is ending."""
    try:
        main_window(program)
    except Exception:
        pass  # it has gone: the status tells
    if program.process.poll() is not None:
        raise Failure(f"after {after}: expected the program to keep running, "
                      f"it exited with status {program.process.wait()}")


# The accessible tree

def top_levels(program, role):
    return [child for child in program.app if child is not None and child.getRoleName() == role]


def main_window(program):
    for window in top_levels(program, "filler"):
        if window.name == CAPTION:
            return window
    return None


def find(root, role, name):
    """The first accessible below root with this role and name, or None."""
    if root.getRoleName() == role and root.name == name:
        return root
    if root.getRoleName() in ("table", "tree", "tree table"):
        return None  # cells: many, and found through the table's interface
    for child in root:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def find_all(root, role):
    """Every accessible below root with this role."""
    found = []
    for child in root:
        if child is not None:
            if child.getRoleName() == role:
                found.append(child)
            found += find_all(child, role)
    return found


def widget(program, role, name):
    """A control of the main window, there from the start; for probes,
    which must not wait themselves."""
    found = find(main_window(program), role, name)
    if found is None:
        raise Failure(f"expected a {role} named {name!r} in the main window, saw none")
    return found


def control(program, role, name):
    """A control of the main window, waiting for it: a caption may change."""
    return await_value(f"a {role} named {name!r} in the main window",
                       lambda: find(main_window(program), role, name))


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def has_state(accessible, state):
    return accessible.getState().contains(state)


# Input

def centre(accessible):
    x, y, width, height = extents(accessible)
    return str(x + width // 2), str(y + height // 2)


def click(accessible):
    run("xdotool", "mousemove", *centre(accessible), "click", "1")


def focus(accessible, what):
    """Clicks accessible and waits until it has the keyboard focus, as a user
    looks for the cursor before typing: under a window manager the click
    also asks it for the focus, which it gives a moment later."""
    click(accessible)
    held, _ = poll(lambda: has_state(accessible, pyatspi.STATE_FOCUSED), bool)
    if not held:
        raise Failure(f"{what}: expected the keyboard focus after a click, saw none")


def key(*keys):
    run("xdotool", "key", "--clearmodifiers", *keys)


def type_over(text):
    """Selects the focused field's text and types text over it."""
    commands = ["xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"]
    run(*commands, "type", "--delay", "12", text) if text else run(*commands)


def press(program, caption):
    """Clicks the main window's button with this caption."""
    click(control(program, "push button", caption))


# The main window's fields and grid

FIELDS = ("Ф.И.О.:", "Мобильный:", "Домашний:", "E-mail:", "ICQ:", "Факс:")


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def edit(program, label):
    return widget(program, "text", label)


def fill(program, texts):
    """Types the texts into the edit fields from the name on; None leaves one as it is."""
    for label, text in zip(FIELDS, texts):
        if text is None:
            continue
        field = edit(program, label)
        focus(field, f"the edit field {label}")
        type_over(text)
        expect(f"the edit field {label}", lambda: text_of(field), text)


def edit_texts(program):
    return tuple(text_of(edit(program, label)) for label in FIELDS)


def grid(program):
    return widget(program, "table", "").queryTable()


def grid_rows(program, count):
    """The six texts of each of the first count data rows."""
    table = grid(program)
    return [tuple(table.getAccessibleAt(row, column).name for column in range(6))
            for row in range(count)]


def expect_book(program, records, after):
    """The grid shows records in its first rows and an empty row after them."""
    expected = list(records) + [books.EMPTY]
    try:
        expect(f"the grid after {after}", lambda: grid_rows(program, len(expected)), expected)
    finally:
        expect_running(program, after)  # the clearer failure, should it have ended


def select_last_row(program):
    """Selects grid row 100 as a user does: a click on row 1, then Ctrl+End."""
    focus(grid(program).getAccessibleAt(0, 0), "the grid")
    key("ctrl+End")


# Boxes

@dataclass
class Box:
    caption: str
    alert: object  # its accessible
    window: int  # its X window, new for every box


def box(program, caption):
    """Waits for a message box with this caption and returns it."""
    alert = await_value(f"a box captioned {caption!r}", lambda: next(
        (each for each in top_levels(program, "alert") if each.name == caption), None))
    window = await_value(f"an X window of the box {caption!r}", lambda: next(
        iter(windows(program, "^" + re.escape(caption) + "$")), None))
    return Box(caption, alert, window)


def box_texts(alert):
    return [child.name for child in alert if child is not None
            and child.getRoleName() == "label" and child.name]


def box_buttons(alert):
    """The names of the box's buttons, the default one first."""
    buttons = find_all(alert, "push button")
    buttons.sort(key=lambda each: not has_state(each, pyatspi.STATE_IS_DEFAULT))
    return [each.name for each in buttons]


def box_icon(alert):
    return next((each for each in alert if each is not None and each.getRoleName() == "image"
                 and has_state(each, pyatspi.STATE_SHOWING)), None)


def expect_box(program, caption, text, buttons):
    """A box of the program's own: the text, the buttons with the first as
    default, and no icon."""
    shown = box(program, caption)
    expect(f"the text of the box {caption!r}", lambda: box_texts(shown.alert), [text])
    expect(f"the buttons of the box {caption!r}, default first",
           lambda: box_buttons(shown.alert), list(buttons))
    if box_icon(shown.alert) is not None:
        raise Failure(f"the box {caption!r}: expected no icon, saw one")
    return shown


def expect_message(program, text):
    return expect_box(program, "Help", text, ["OK"])


def expect_question(program, caption, text):
    return expect_box(program, caption, text, ["Yes", "No"])


def expect_error_report(program, title, text):
    """An error report: the text under the application's title, an OK
    button and the stop icon, which of the message box icons alone is red."""
    shown = box(program, title)
    expect(f"the text of the box {title!r}", lambda: box_texts(shown.alert), [text])
    expect(f"the buttons of the box {title!r}", lambda: box_buttons(shown.alert), ["OK"])
    icon = await_value(f"an icon in the box {title!r}", lambda: box_icon(shown.alert))
    share = red_share(*extents(icon))
    if share < 0.2:
        raise Failure(f"the icon of the box {title!r}: expected the red stop icon, "
                      f"saw {share:.0%} red pixels")
    return shown


def answer(program, shown, button):
    """Clicks a button of the box and waits until the box has gone."""
    click(await_value(f"the button {button!r} in the box {shown.caption!r}",
                      lambda: find(shown.alert, "push button", button)))
    await_gone(program, shown, f"a click on {button}")


def dismiss(program, shown):
    """Closes the box with Escape and waits until it has gone."""
    expect(f"the box {shown.caption!r} active",
           lambda: has_state(shown.alert, pyatspi.STATE_ACTIVE), True)
    key("Escape")
    await_gone(program, shown, "Escape")


def await_gone(program, shown, after):
    held, seen = poll(lambda: windows(program), lambda seen: shown.window not in seen)
    if not held:
        raise Failure(f"the box {shown.caption!r} after {after}: "
                      f"expected it gone, saw it still on screen")
    expect_running(program, f"closing the box {shown.caption!r} by {after}")


def windows(program, name=None):
    """The program's X windows on screen, popups included; with a name, those
    whose names match it."""
    command = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(program.process.pid)]
    if name:
        command += ["--name", name]
    return [int(window) for window in subprocess.run(
        command, capture_output=True, text=True, timeout=TIMEOUT).stdout.split()]


def expect_only_main_window(program, after):
    expect(f"the program's windows on screen after {after}",
           lambda: windows(program), [program.window])


def red_share(x, y, width, height):
    """The share of the screen's pixels in this rectangle that are red; the
    screen has 32 bits a pixel, blue first."""
    screen = display.Display()
    try:
        pixels = screen.screen().root.get_image(x, y, width, height, X.ZPixmap,
                                                0xFFFFFFFF).data
    finally:
        screen.close()
    red = sum(1 for i in range(0, len(pixels), 4)
              if pixels[i + 2] > 160 and pixels[i + 1] < 96 and pixels[i] < 96)
    return red / (width * height)


def close_window(program):
    """Closes the main window as a user does: Alt+F4 under a window manager,
    and without one, the close request that a window manager would send."""
    if WINDOW_MANAGER:
        run("xdotool", "windowactivate", "--sync", str(program.window), "key", "alt+F4")
        return
    screen = display.Display()
    try:
        window = screen.create_resource_object("window", program.window)
        request = protocol.event.ClientMessage(
            window=window, client_type=screen.intern_atom("WM_PROTOCOLS"),
            data=(32, [screen.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(request)
        # A flush is not enough: the server may not have read the request
        # before the connection closes, and then drops it.
        screen.sync()
    finally:
        screen.close()
