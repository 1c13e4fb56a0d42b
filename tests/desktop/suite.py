"""The real program on a desktop, each user path once through the real dialogs.

    suite.py MIRVANE [NAME...]

Runs every scenario, or those whose names begin with one of the NAMEs.

Run inside launch.py, which provides the display, the buses and perhaps a
window manager. Every scenario starts the program afresh in an empty folder.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import books
import phonebook_image
import user
from books import record
from user import Failure

# The error report's caption: the executable's name up to its first full
# stop, all but the first character in lower case.
TITLE = "mirvane"
SCREEN = (1024, 768)
CLIENT = (680, 310)
EXIT_TIMEOUT = 2.0
FIXED_SIZE_DENIES = ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                     "_NET_WM_ACTION_MAXIMIZE_VERT")

ANNA = record("Anna", "8 900 555 0101", "555 0123", "", "123456")
BORIS = record("Boris", "", "8 495 555 0199", "", "", "8 495 555 0198")
ZOE = record("Zoe", "5")


def add(program, texts):
    user.fill(program, texts)
    user.press(program, "Добавить")


def xprop(window, name):
    return user.run("xprop", "-id", str(window), "-notype", name).strip()


def expect_exit(program, after):
    """The process ends within EXIT_TIMEOUT with status 0."""
    try:
        status = program.process.wait(timeout=EXIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"after {after}: expected the program to end within "
                      f"{EXIT_TIMEOUT:.0f} s, it was still running") from None
    if status != 0:
        raise Failure(f"after {after}: expected exit status 0, saw {status}")


def expect_centred(program, x, y):
    """Without a window manager the client area stands in the middle of the
    screen; with one, the frame's top-left corner stands where the client's
    would, so the title bar shifts the client down by its height."""
    left, right, top, bottom = 0, 0, 0, 0
    if user.WINDOW_MANAGER:
        extents = xprop(program.window, "_NET_FRAME_EXTENTS").split("=")[1]
        left, right, top, bottom = (int(number) for number in extents.split(","))
    expected = ((SCREEN[0] - CLIENT[0]) // 2 + left, (SCREEN[1] - CLIENT[1]) // 2 + top)
    if (x, y) != expected:
        raise Failure(f"client area's top-left corner: expected {expected}, saw {(x, y)}")


# Scenarios: each takes the started program and the executable.

def start_up(program, executable):
    user.expect("the caption", lambda: xprop(program.window, "_NET_WM_NAME"),
                f'_NET_WM_NAME = "{user.CAPTION}"')
    types = xprop(program.window, "_NET_WM_WINDOW_TYPE")
    if not types.startswith("_NET_WM_WINDOW_TYPE = _NET_WM_WINDOW_TYPE_NORMAL"):
        raise Failure(f"window types: expected _NET_WM_WINDOW_TYPE_NORMAL first, saw {types}")
    x, y, width, height = user.extents(user.main_window(program))
    if (width, height) != CLIENT:
        raise Failure(f"client area: expected {CLIENT}, saw {(width, height)}")
    expect_centred(program, x, y)
    if user.WINDOW_MANAGER:
        # Listed as any program's main window: managed, and kept out of no
        # task bar or pager.
        clients = user.run("xprop", "-root", "-notype", "_NET_CLIENT_LIST").strip()
        if hex(program.window) not in clients.replace(",", " ").split():
            raise Failure(f"the window manager's clients: expected {hex(program.window)}, "
                          f"saw {clients}")
        state = xprop(program.window, "_NET_WM_STATE")
        if "SKIP" in state:
            raise Failure(f"window state: expected no skipping of task bar or pager, saw {state}")
        # The window manager offers what the window's hints allow.
        allowed = xprop(program.window, "_NET_WM_ALLOWED_ACTIONS").split(" = ")[1].split(", ")
        offered = [action for action in allowed if action in FIXED_SIZE_DENIES]
        if offered or "_NET_WM_ACTION_CLOSE" not in allowed:
            raise Failure(f"allowed actions: expected close and none of {FIXED_SIZE_DENIES}, "
                          f"saw {allowed}")
    # Space clicks the focused button: with the name empty, the add command
    # asks for a name.
    first = user.control(program, "push button", "Добавить")
    user.expect("the keyboard focus on Добавить",
                lambda: user.has_state(first, user.pyatspi.STATE_FOCUSED), True)
    user.key("space")
    user.answer(program, user.expect_message(program, "Please input name"), "OK")
    user.expect("the edit fields", lambda: user.edit_texts(program), books.EMPTY)

    # The window's class carries the title taken from the executable's name;
    # the desktop entry finds the window by it.
    expect_class(program, "mirvane", TITLE)
    renamed_folder = tempfile.mkdtemp(dir=os.path.dirname(program.folder))
    renamed = os.path.join(renamed_folder, "ABC.DEF.EXE")
    shutil.copy(executable, renamed)
    other = user.start(renamed, renamed_folder, renamed + ".log")
    try:
        expect_class(other, "ABC.DEF.EXE", "Abc")
    finally:
        user.stop(other)


def expect_class(program, executable, title):
    user.expect(f"the window class of {executable}", lambda: xprop(program.window, "WM_CLASS"),
                f'WM_CLASS = "{executable}", "{title}"')


def add_record(program, executable):
    user.press(program, "Добавить")
    user.answer(program, user.expect_message(program, "Please input name"), "OK")
    add(program, ANNA)
    user.expect_book(program, [ANNA], "adding Anna")
    user.expect("the edit fields after adding", lambda: user.edit_texts(program), ANNA)


# How the question "Are you modify record?" is answered, and the book after.
MODIFY_CASES = [
    ("Yes", lambda program, shown: user.answer(program, shown, "Yes"), [record("Zoe", "6", "7")]),
    ("No", lambda program, shown: user.answer(program, shown, "No"), [ZOE]),
    ("Escape", user.dismiss, [ZOE]),
]


def modify(how, book):
    def scenario(program, executable):
        add(program, ZOE)
        user.expect_book(program, [ZOE], "adding Zoe")
        add(program, record("Zoe", "6", "7"))
        how(program, user.expect_question(program, "help", "Are you modify record?"))
        user.expect_book(program, book, "the question")
    return scenario


OLGA, ANNA2, BORIS3, ANNA4, ANNA5, IVAN = (
    record("Olga", "1"), record("Anna", "2"), record("Boris", "3"),
    record("Anna", "4"), record("Anna", "5"), record("Ivan", "6"))
# Each answer to "Are you delete record?" and the book the grid shows
# right after it, while the next question is already up.
DELETE_ANSWERS = [
    ("Yes", [OLGA, BORIS3, ANNA4, ANNA5, IVAN]),
    ("No", [OLGA, BORIS3, ANNA4, ANNA5, IVAN]),
    ("Yes", [OLGA, BORIS3, ANNA4, IVAN]),
]


def delete_matches(program, executable):
    # With an empty row at or after the book's end selected, adding compares
    # no names, so the same name goes in three times.
    user.select_last_row(program)
    book = []
    for texts in (OLGA, ANNA2, BORIS3, ANNA4, ANNA5, IVAN):
        add(program, texts)
        book.append(texts)
        user.expect_book(program, book, f"adding {texts[0]}")
    user.fill(program, ["Anna"])
    user.press(program, "Удалить")
    for answer, book in DELETE_ANSWERS:
        alert = user.expect_question(program, "Help", "Are you delete record?")
        user.answer(program, alert, answer)
        user.expect_book(program, book, f"answering {answer}")
    user.expect("the edit fields after deleting", lambda: user.edit_texts(program),
                books.EMPTY)


def clear(program, executable):
    user.fill(program, ANNA)
    user.press(program, "Очистить")
    user.expect("the edit fields after clearing", lambda: user.edit_texts(program),
                books.EMPTY)
    user.control(program, "push button", "Add")


def save(program, executable):
    for texts in (ANNA, BORIS):
        add(program, texts)
    user.expect_book(program, [ANNA, BORIS], "adding two")
    user.press(program, "Сохранить")
    user.answer(program, user.expect_message(program, "Success save"), "OK")
    user.expect_book(program, [ANNA, BORIS], "saving")
    data = written(program, "Mirvane.bin")
    if len(data) != phonebook_image.FILE_SIZE:
        raise Failure(f"Mirvane.bin: expected {phonebook_image.FILE_SIZE} bytes, saw {len(data)}")
    header = (data[:16], data[phonebook_image.COUNT_OFFSET])
    if header != (phonebook_image.SIGNATURE, 2):
        raise Failure(f"Mirvane.bin's signature and count: expected "
                      f"{(phonebook_image.SIGNATURE, 2)}, saw {header}")
    expected = [ANNA, BORIS] + [books.EMPTY] * (phonebook_image.SLOTS - 2)
    for slot, (seen, wanted) in enumerate(zip(books.slots_of(data), expected), 1):
        if seen != wanted:
            raise Failure(f"Mirvane.bin's slot {slot}: expected {wanted}, saw {seen}")


def save_book(program, records):
    for texts in records:
        add(program, texts)
    user.press(program, "Сохранить")
    user.answer(program, user.expect_message(program, "Success save"), "OK")


def saved_elsewhere(program, records):
    """Another program saves the book as a sync does: a new file renamed
    over the old one."""
    path = os.path.join(program.folder, "Mirvane.bin")
    with open(path + ".sync", "wb") as file:
        file.write(books.image(records))
    os.rename(path + ".sync", path)


def expect_saved(program, records):
    if written(program, "Mirvane.bin") != books.image(records):
        raise Failure(f"Mirvane.bin: expected {records}, "
                      f"saw {books.slots_of(written(program, 'Mirvane.bin'))[:len(records) + 1]}")


def take_up(program, executable):
    """The window shows what another program saved over its book, with no
    box, and leaves the edit fields as they were."""
    save_book(program, [ANNA, BORIS])
    user.fill(program, ZOE)
    theirs = [record("Anna", "8 900 555 0199"), BORIS, IVAN]
    saved_elsewhere(program, theirs)
    user.expect_book(program, theirs, "another program's save")
    user.expect_only_main_window(program, "another program's save")
    user.expect("the edit fields", lambda: user.edit_texts(program), ZOE)


def save_merges(program, executable):
    """The window holds an addition of its own; another program changes one
    contact and deletes another. Save keeps all three, and asks nothing."""
    save_book(program, [ANNA, BORIS, ZOE])
    add(program, IVAN)
    theirs = [record("Anna", "8 900 555 0199"), ZOE]
    saved_elsewhere(program, theirs)
    user.press(program, "Сохранить")
    user.answer(program, user.expect_message(program, "Success save"), "OK")
    user.expect_book(program, theirs + [IVAN], "the merging save")
    expect_saved(program, theirs + [IVAN])


BOTH_CHANGED = ("Success save\n\nAnother program had changed the same fields of these contacts; "
                "the values of this window were kept:\nAnna")


def save_keeps_own_value(program, executable):
    """Both change Anna's mobile number: the window's value is kept, and the
    message after the save names her."""
    save_book(program, [ANNA, BORIS])
    mine = record("Anna", "1111", *ANNA[2:])
    add(program, mine)
    user.answer(program, user.expect_question(program, "help", "Are you modify record?"), "Yes")
    saved_elsewhere(program, [record("Anna", "2222", *ANNA[2:]), BORIS])
    user.press(program, "Сохранить")
    user.answer(program, user.expect_message(program, BOTH_CHANGED), "OK")
    user.expect_book(program, [mine, BORIS], "the merging save")
    expect_saved(program, [mine, BORIS])


def export(program, executable):
    for texts in (ANNA, BORIS):
        add(program, texts)
    user.expect_book(program, [ANNA, BORIS], "adding two")
    press_export(program)
    expect_export(program, [ANNA, BORIS])


def press_export(program):
    user.press(program, "Преобразовать")
    user.answer(program, user.expect_message(program, "Success export "), "OK")


def written(program, name):
    """The bytes of a file that the program wrote into its folder."""
    try:
        with open(os.path.join(program.folder, name), "rb") as file:
            return file.read()
    except FileNotFoundError:
        raise Failure(f"expected {name} in the program's folder, saw only "
                      f"{sorted(os.listdir(program.folder))}") from None


def expect_export(program, book):
    data = written(program, "mirvane.txt")
    if data != books.export(book):
        raise Failure(f"mirvane.txt: expected {books.export(book)!r}, saw {data!r}")


BOOK_FILE = books.image([ANNA, BORIS])


def open_dialog(program):
    return user.await_value("the open dialog", lambda: next(
        (dialog for dialog in user.top_levels(program, "dialog") if dialog.name == "Open"
         and user.has_state(dialog, user.pyatspi.STATE_SHOWING)), None))


def in_dialog(dialog, role, name):
    return user.await_value(f"a {role} named {name!r} in the open dialog",
                            lambda: user.find(dialog, role, name))


def choose_by_click(dialog, path):
    name = os.path.basename(path)
    files = in_dialog(dialog, "tree", "Files")
    entry = user.await_value(f"{name} in the dialog's list of files", lambda: next(
        (each for each in files if each is not None and each.name == name), None))
    user.click(entry)
    user.click(in_dialog(dialog, "push button", "Open"))


def type_path(dialog, path):
    field = in_dialog(dialog, "text", "File name:")
    user.focus(field, "the dialog's file name")
    user.type_over(path)
    # Enter once the path is in: a user looks before pressing it.
    user.expect("the dialog's file name", lambda: user.text_of(field), path)
    user.key("Return")


def cancel(dialog, path):
    user.click(in_dialog(dialog, "push button", "Cancel"))


# How the dialog is answered, the file it is given, the error report that
# follows (None for none), and the book afterwards. The book holds Zoe
# before.
OPEN_CASES = [
    ("a file chosen by click", choose_by_click, BOOK_FILE, None, [ANNA, BORIS]),
    ("a path typed, then Enter", type_path, BOOK_FILE, None, [ANNA, BORIS]),
    ("the dialog cancelled", cancel, BOOK_FILE, None, [ZOE]),
    ("a missing file", type_path, None, "File not found.", [ZOE]),
    ("a cut-short file", type_path, BOOK_FILE[:-1], "Read beyond end of file.", [ZOE]),
]


def open_file(how, content, error, book):
    def scenario(program, executable):
        path = os.path.join(program.folder, "book.bin")
        if content is not None:
            with open(path, "wb") as file:
                file.write(content)
        add(program, ZOE)
        user.expect_book(program, [ZOE], "adding Zoe")
        user.press(program, "Открыть")
        dialog = open_dialog(program)
        how(dialog, path)
        if error:
            user.answer(program, user.expect_error_report(program, TITLE, error), "OK")
        user.expect_book(program, book, "the open dialog")
        user.expect_only_main_window(program, "the open dialog")
        # The next click lands where it is aimed.
        press_export(program)
        expect_export(program, book)
    return scenario


def save_refused(program, executable):
    add(program, ZOE)
    user.press(program, "Сохранить")
    alert = user.expect_error_report(program, TITLE, "File access denied.")
    user.answer(program, alert, "OK")
    user.expect_book(program, [ZOE], "the refused save")


def close(program, executable):
    add(program, ZOE)
    user.expect_book(program, [ZOE], "adding Zoe")
    user.close_window(program)
    expect_exit(program, "closing the window")
    if os.listdir(program.folder):
        raise Failure(f"after closing: expected an empty folder, saw {os.listdir(program.folder)}")


PHONE_EXPORT = ("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Petrova;Anna;;;\r\nFN:Anna Petrova\r\n"
                "TEL;TYPE=CELL:+79001234567\r\nTEL;TYPE=HOME:5550123\r\n"
                "EMAIL;TYPE=INTERNET:anna@example.org\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Boris;;;\r\nFN:Boris\r\n"
                "TEL;TYPE=FAX:4955550198\r\nEND:VCARD\r\n")
PHONE_BOOK = [record("Anna Petrova", "+79001234567", "5550123", "anna@example.org"),
              record("Boris", "", "", "", "", "4955550198")]


def open_on_command_line(program, executable):
    """mirvane phone/contacts.vcf, as the desktop starts it for a file: the
    contacts show, and saving writes Mirvane.bin beside the file."""
    user.stop(program)
    phone = os.path.join(program.folder, "phone")
    os.mkdir(phone)
    with open(os.path.join(phone, "contacts.vcf"), "w", newline="") as file:
        file.write(PHONE_EXPORT)
    started = user.start(executable, program.folder, program.folder + ".log",
                         arguments=["phone/contacts.vcf"])
    try:
        user.expect_book(started, PHONE_BOOK, "starting with phone/contacts.vcf")
        user.press(started, "Сохранить")
        user.answer(started, user.expect_message(started, "Success save"), "OK")
        started.folder = phone
        data = written(started, "Mirvane.bin")
        expected = PHONE_BOOK + [books.EMPTY] * (phonebook_image.SLOTS - 2)
        if (data[phonebook_image.COUNT_OFFSET], books.slots_of(data)) != (2, expected):
            raise Failure(f"phone/Mirvane.bin: expected the count 2 and {PHONE_BOOK}, "
                          f"saw {data[phonebook_image.COUNT_OFFSET]} and "
                          f"{books.slots_of(data)[:3]}")
        if os.path.exists(os.path.join(program.folder, "Mirvane.bin")):
            raise Failure("Mirvane.bin: expected it beside contacts.vcf only, saw it in the "
                          "folder the program started in as well")
    finally:
        user.stop(started)


# Name, scenario, and whether the program runs in a folder it may not write.
SCENARIOS = [
    ("start-up", start_up, False),
    ("add", add_record, False),
] + [
    (f"modify, {name}", modify(how, book), False) for name, how, book in MODIFY_CASES
] + [
    ("delete three matches: Yes, No, Yes", delete_matches, False),
    ("clear", clear, False),
    ("save", save, False),
    ("another program's save taken up", take_up, False),
    ("save merged with another program's change", save_merges, False),
    ("save keeps the window's value where both changed it", save_keeps_own_value, False),
    ("export", export, False),
] + [
    (f"open: {name}", open_file(how, content, error, book), False)
    for name, how, content, error, book in OPEN_CASES
] + [
    ("error report: a save refused", save_refused, True),
    ("close the window", close, False),
    ("open contacts from the command line", open_on_command_line, False),
]


def run_scenario(name, play, start, stop, base):
    """Runs one scenario on a fresh program, started by start(folder, log)
    and ended by stop(program); says how it went, and on a failure what the
    program printed."""
    folder = tempfile.mkdtemp(dir=base)
    log = folder + ".log"
    started = time.monotonic()
    try:
        program = start(folder, log)
        try:
            play(program)
        finally:
            stop(program)
    except Failure as failure:
        report = str(failure)
    except Exception:
        report = traceback.format_exc()
    else:
        print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
        return True
    print(f"FAIL {name}: {report}", flush=True)
    with open(log, errors="replace") as output:
        text = output.read()
    if text:
        print(f"  the program's output:\n{text}", flush=True)
    return False


def run_chosen(scenarios, stop, desktop):
    """Runs the scenarios, (name, play, start) each, whose names begin with
    one of the words after the executable on the command line, or all."""
    chosen = [scenario for scenario in scenarios
              if not sys.argv[2:] or scenario[0].startswith(tuple(sys.argv[2:]))]
    base = tempfile.mkdtemp(prefix="mirvane-scenarios-")
    began = time.monotonic()
    try:
        passed = sum(run_scenario(name, play, start, stop, base)
                     for name, play, start in chosen)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print(f"{passed} passed, {len(chosen) - passed} failed "
          f"({desktop}, {time.monotonic() - began:.1f} s)")
    return 0 if passed == len(chosen) else 1


def main():
    executable = os.path.abspath(sys.argv[1])
    scenarios = [
        (name,
         lambda program, scenario=scenario: scenario(program, executable),
         lambda folder, log, read_only=read_only: user.start(executable, folder, log, read_only))
        for name, scenario, read_only in SCENARIOS]
    return run_chosen(scenarios, user.stop, user.WINDOW_MANAGER or "no window manager")


if __name__ == "__main__":
    sys.exit(main())
