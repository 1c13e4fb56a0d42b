"""A seeded random history of a phone book and a phone sharing an address
book: the window's saves, the phone's edits, and runs of the real
mirvane-sync, some cut, held, doubled or overtaken by an edit. After each
run that should settle, both sides are checked against the model."""

import os
import random
import re
import subprocess
import urllib.parse

import model_check
import phone_cards as cards
from contact_model import FIELD_NAMES, Contact, matchable, plan
from phonebook_image import image
from world import World

FIRST_NAMES = ["Анна", "Борис", "Вера", "Глеб", "Дина", "Егор", "Жанна", "Зоя", "Иван", "Ким",
               "Лев", "Мила", "Нина", "Олег", "Пётр", "Роза", "Семён", "Тая", "Фёдор", "Юлия"]
VALUES = {1: "+7 900 %05d", 2: "8 495 %05d", 3: "mail%d@example.org", 4: "%d", 5: "8 812 %05d"}
FILLED = {1: 0.8, 2: 0.4, 3: 0.5, 4: 0.25, 5: 0.25}  # how often a new contact has each field
PHONE_FIELDS = (1, 2, 3, 5)  # a phone edits numbers and e-mails
MOST_CONTACTS = 40

# Each step and how often it is taken; after the state file was cut only
# the edits that a name match settles the same way with or without the
# state are taken until the next settled run.
STEPS = {"book_add": 8, "book_change": 10, "book_delete": 4, "book_rename": 4,
         "phone_add": 8, "phone_change": 10, "phone_delete": 4, "conflict": 3, "mass_delete": 2,
         "run": 7, "settle": 5, "cut_run": 4, "window_during_run": 4, "phone_during_run": 4,
         "two_runs": 3, "cut_state": 4, "phone_restore": 2, "card_not_sent": 3}
WITHOUT_STATE = {"book_add", "book_change", "book_delete", "phone_add", "phone_change",
                 "phone_delete", "mass_delete", "settle"}


class ModelFault(AssertionError):
    pass


class Edit:
    """A change to one side, applied now or by a relay hook during a run."""

    def __init__(self, text, apply):
        self.text, self.apply = text, apply


class Hook:
    """Runs `action` once, before the run's `at`-th request or before its
    first write, whichever comes first; an error is kept for the test."""

    def __init__(self, at, action):
        self.at, self.action = at, action
        self.count, self.fired, self.error = 0, False, None

    def __call__(self, method):
        self.count += 1
        if self.fired or (self.count < self.at and method not in ("PUT", "DELETE")):
            return
        self.fire()

    def fire(self, *args):
        self.fired = True
        try:
            self.action(*args)
        except Exception as error:  # raised again in the test's thread
            self.error = error


class AfterWrite(Hook):
    """Runs `action(path)` once, after the run wrote the card at `path` and
    before its next listing."""

    def __init__(self, relay, action):
        super().__init__(None, action)
        self.relay, self.path = relay, None

    def __call__(self, method):
        if method == "PUT":
            self.path = self.relay.paths[-1]
        elif method == "REPORT" and self.path and not self.fired:
            self.fire(self.path)


class History:
    def __init__(self, server, seed):
        self.seed = seed
        self.rng = random.Random(seed)
        self.world = World(server, relay=True)
        self.world.write_book([])  # the window's new, empty book
        self.collection = urllib.parse.urlparse(self.world.cards.url).path
        self.contacts = []
        self.held = {}
        self.counter = 0
        self.without_state = False
        self.must_settle = False
        self.prefer = None  # the side a history settles conflicts for, until a checked run
        self.log = []
        self.card_faults = {}  # fault -> the step that first showed it, and an example
        self.last_run = None

    def close(self):
        self.world.close()

    def play(self, length):
        for _ in range(3):
            self.take(self.book_add())
            self.take(self.phone_add())
        self.take(self.settle())
        for _ in range(length):
            self.take(self.settle() if self.must_settle else self.choose())
        self.take(self.settle())

    def choose(self):
        while True:
            name = self.rng.choices(list(STEPS), list(STEPS.values()))[0]
            step = None
            if not self.without_state or name in WITHOUT_STATE:
                step = getattr(self, name)()
            if step:
                return step

    def take(self, step):
        self.log.append(step.text)
        step.apply()

    def fault(self, text):
        run = self.last_run
        if run is not None:
            text += "\nthe last run's output:\n%s%s" % (run.stdout, run.stderr)
        raise ModelFault(text)

    # Values

    def fresh(self, field, shape=None):
        self.counter += 1
        if field == 0:
            return "%s %d" % (self.rng.choice(FIRST_NAMES), self.counter)
        value = VALUES[field] % (self.counter if field != 4 else 100000 + self.counter)
        return cards.number_for(shape, value) if field not in (3, 4) else value

    def fresh_contact(self, shape=None):
        return tuple([self.fresh(0)] + [self.fresh(i, shape) if self.rng.random() < FILLED[i]
                                        else "" for i in range(1, 6)])

    def pick(self, candidates):
        candidates = [c for c in candidates if c not in self.held]
        return self.rng.choice(candidates) if candidates else None

    def deleting(self):
        """Whether a deletion is pending, which a concurrent one would join."""
        return any(c.base and (c.book is None) != (c.server is None) for c in self.contacts)

    def total(self, side):
        return sum(1 for c in self.contacts if getattr(c, side))

    # The window's edits: the book is read, changed and saved whole, by a
    # rename over the old file.

    def window_save(self, edit):
        records = self.world.read_book()
        edit(records)
        data = image([[t.encode("cp1251") for t in r] for r in records])
        temp = os.path.join(self.world.folder, ".Mirvane.bin.saving")
        with open(temp, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temp, self.world.book)

    def record_at(self, records, name):
        names = [r[0] for r in records]
        if name not in names:
            self.fault("the window finds no %s in the book %s" % (name, names))
        return names.index(name)

    def book_add(self):
        if len(self.contacts) >= MOST_CONTACTS:
            return None
        c = Contact(book=self.fresh_contact())
        return Edit("book: add %s" % (c.book,), lambda: self.book_added(c))

    def book_delete(self, during_run=False):
        c = self.pick([c for c in self.contacts if c.book])
        if c is None or during_run and (self.deleting() or self.total("server") < 3):
            return None
        return Edit("book: delete %s" % c.book[0], lambda: self.book_changed(c, None))

    def book_change(self):
        c = self.pick([c for c in self.contacts if c.book])
        return c and self.book_rewrite(c, self.changed_values(c.book, c.server), "change")

    def book_rename(self):
        c = self.pick([c for c in self.contacts if c.book and c.base])
        return c and self.book_rewrite(c, (self.fresh(0),) + c.book[1:], "rename")

    def book_rewrite(self, c, values, kind):
        if values is None or not matchable(c.base, values):
            return None
        return Edit("book: %s %s to %s" % (kind, c.book, values),
                    lambda: self.book_changed(c, values))

    def changed_values(self, values, other, shape=None):
        """`values` with one field changed; without a state only a field
        empty on both sides is filled."""
        field = self.rng.choice(PHONE_FIELDS if shape else (1, 2, 3, 4, 5))
        if self.without_state:
            if other is None or values[field] or other[field]:
                return None
            new = self.fresh(field, shape)
        elif values[field] and self.rng.random() < 0.3:
            new = ""
        else:
            new = self.fresh(field, shape)
        return values[:field] + (new,) + values[field + 1:]

    def book_added(self, c):
        self.window_save(lambda records: records.append(c.book))
        self.contacts.append(c)

    def book_changed(self, c, values):
        """Changed in place, deleted, or a rename: deleted, then added."""
        def edit(records):
            at = self.record_at(records, c.book[0])
            if values is None or values[0] != c.book[0]:
                del records[at]
                records += [values] if values else []
            else:
                records[at] = values
        self.window_save(edit)
        c.book = values

    # The phone's edits, on the card as the server holds it.

    def phone_change(self):
        c = self.pick([c for c in self.contacts if c.server and c.href])
        if c is None:
            return None
        shape = cards.shape_of(c.card)
        values = self.changed_values(c.server, c.book, shape)
        return values and Edit("phone: change %s to %s (%s card)" % (c.server, values, shape),
                               lambda: self.phone_changed(c, values))

    def phone_delete(self, during_run=False):
        c = self.pick([c for c in self.contacts if c.server and c.href])
        if c is None or during_run and (self.deleting() or self.total("book") < 3):
            return None
        return Edit("phone: delete %s" % c.server[0], lambda: self.phone_deleted(c))

    def phone_add(self):
        if len(self.contacts) >= MOST_CONTACTS:
            return None
        shape = self.rng.choice(list(cards.SHAPES))
        extra = self.rng.choice([None, "note", "photo"])
        c = Contact(server=self.fresh_contact(shape))
        uid = "phone-%d-%d" % (self.seed, self.counter)
        photo = self.rng.randbytes(450).hex() if extra == "photo" else ""
        text = cards.new_card(shape, uid, c.server, extra, photo)

        def add():
            self.world.cards.put(uid, text)
            c.href, c.card = self.collection + uid + ".vcf", text
            self.contacts.append(c)
        return Edit("phone: add %s (%s card%s)" % (c.server, shape, extra and ", " + extra or ""),
                    add)

    def put(self, c, text):
        self.world.cards.put(os.path.basename(c.href)[:-len(".vcf")], text)
        c.card = text

    def phone_changed(self, c, values):
        text = self.world.cards.text(c.href)
        for field in range(1, 6):
            if values[field] != c.server[field]:
                text = cards.edited(text, field, values[field])
        self.put(c, text)
        c.server = values

    def phone_deleted(self, c):
        self.world.cards.delete(os.path.basename(c.href)[:-len(".vcf")])
        c.server, c.card = None, None

    def phone_restore(self):
        """The phone restores a backup: every card deleted and made again at
        a new href, with its UID or, where the phone changed no card since
        the last run, a new one."""
        present = [c for c in self.contacts if c.server and c.href]
        if len(present) < 2 or self.held or self.deleting():
            return None
        same_uids = self.rng.random() < 0.5 or any(c.server != c.base for c in present)

        def restore():
            for c in present:
                text = self.world.cards.text(c.href)
                self.world.cards.delete(os.path.basename(c.href)[:-len(".vcf")])
                self.counter += 1
                name = "restored-%d-%d" % (self.seed, self.counter)
                if not same_uids:
                    text = re.sub(r"(?m)^UID:[^\r\n]*", "UID:" + name, text, count=1)
                self.world.cards.put(name, text)
                c.href, c.card = self.collection + name + ".vcf", text
        return Edit("phone: restore %d cards at new hrefs, %s UIDs"
                    % (len(present), "same" if same_uids else "new"), restore)

    # Steps of both sides

    def conflict(self):
        c = self.pick([c for c in self.contacts if c.clean()])
        if c is None:
            return None
        field = self.rng.choice((1, 2, 3))
        book = c.book[:field] + (self.fresh(field),) + c.book[field + 1:]
        server = c.server[:field] + (self.fresh(field, cards.shape_of(c.card)),) + \
            c.server[field + 1:]

        def both():
            self.book_changed(c, book)
            self.phone_changed(c, server)
        return Edit("conflict: %s in the book to %r, on the phone to %r"
                    % (c.book[0], book[field], server[field]), both)

    def mass_delete(self):
        side = self.rng.choice(["book", "server"])
        present = [c for c in self.contacts if getattr(c, side)]
        count = len(present) if len(present) <= 4 else len(present) // 2 + 1
        free = [c for c in present if c not in self.held]
        if len(present) < 2 or len(free) < count:
            return None
        chosen = self.rng.sample(free, count)
        names = {c.book[0] for c in chosen if side == "book"}

        def kept(records):
            records[:] = [r for r in records if r[0] not in names]

        def delete():
            if side == "book":
                self.window_save(kept)
            for c in chosen:
                if side == "book":
                    c.book = None
                else:
                    self.phone_deleted(c)
        return Edit("%s: delete %d of %d: %s" % ("book" if side == "book" else "phone", count,
                                                  len(present),
                                                  ", ".join(sorted(c.label() for c in chosen))),
                    delete)

    # Runs

    def sync(self, *options):
        try:
            self.last_run = self.world.sync(*options)
        except subprocess.TimeoutExpired:
            self.fault("the run did not end within 120 s")
        self.check_status(self.last_run.returncode)
        return self.last_run

    def check_status(self, status):
        if status not in (0, 3, 4):
            self.fault("a run exited %d" % status)

    def settle_options(self):
        """The options that settle what the model holds, and the plan for them."""
        first = plan(self.contacts, stateless=self.without_state)
        if first.conflicts and not self.prefer:
            self.prefer = self.rng.choice(["book", "server"])
        prefer = self.prefer if first.conflicts else None
        options = (["--prefer", prefer] if prefer else []) + (["--force-delete"] if first.guard
                                                             else [])
        return options, plan(self.contacts, prefer, first.guard, self.without_state)

    def widen(self):
        """Lines of fields where the sides differ may change in the next run."""
        for c in self.contacts:
            if c.book and c.server:
                c.allowed |= {i for i in range(6) if c.book[i] != c.server[i]}

    def checked_run(self, expected, options):
        self.widen()
        status = self.sync(*options).returncode
        if status != expected.status:
            self.fault("the run exited %d; the model %s" % (status, expected.describe()))
        self.check(expected)

    def check(self, expected):
        sides = model_check.Sides(self.world.read_book(), self.world.cards.by_href())
        for text in sides.texts.values():
            for fault, example in cards.card_faults(text):
                self.card_faults.setdefault(fault, (len(self.log), example))
        problems = model_check.problems(self.contacts, expected, sides)
        if problems:
            self.fault("\n".join(problems))
        self.contacts = model_check.settled(self.contacts, expected, sides)
        self.held = dict(expected.held)
        self.prefer = None

    def run(self):
        expected = plan(self.contacts)
        return Edit("run (the model %s)" % expected.describe(),
                    lambda: self.checked_run(expected, []))

    def settle(self):
        options, expected = self.settle_options()

        def settle():
            stateless = self.without_state
            self.checked_run(expected, options)
            state = os.path.basename(self.world.book) + ".sync"
            if stateless and state not in self.last_run.stderr:
                self.fault("the run after the state was cut gave no warning about " + state)
            self.without_state = self.must_settle = False
        return Edit("settle: run %s(the model %s)" % ("".join(o + " " for o in options),
                                                     expected.describe()), settle)

    def unchecked_run(self, options, hook=None):
        """A run whose outcome the next settled run shows."""
        self.widen()
        self.world.relay.before = hook
        try:
            self.sync(*options)
        finally:
            self.world.relay.before = None
        if hook and hook.error:
            raise hook.error
        self.must_settle = True

    def cut_run(self):
        options, _ = self.settle_options()
        at = self.rng.randint(1, 12)

        def cut():
            relay = self.world.relay
            relay.methods.clear()
            relay.cut_at = at
            try:
                self.unchecked_run(options)
            finally:
                relay.cut_at = None
        return Edit("run %scut at its request %d" % ("".join(o + " " for o in options), at), cut)

    def card_not_sent(self):
        """A run whose fetches leave one card out, as servers do."""
        options, _ = self.settle_options()
        c = self.pick([c for c in self.contacts if c.href])
        if c is None:
            return None
        left_out = b"<D:href>" + c.href.encode() + b"</D:href>"

        def run():
            relay = self.world.relay
            relay.rewrite = lambda body: body.replace(left_out, b"")
            try:
                self.unchecked_run(options)
            finally:
                relay.rewrite = None
        return Edit("run %sthe server leaving %s out of every fetch"
                    % ("".join(o + " " for o in options), c.label()), run)

    def window_during_run(self):
        edit = self.rng.choice([self.book_add, self.book_change, lambda: self.book_delete(True),
                                self.book_rename])()
        return edit and self.during_run("the window saves (%s)" % edit.text, edit.apply)

    def phone_during_run(self):
        if self.rng.random() < 0.3:
            return self.phone_after_write()
        edit = self.rng.choice([self.phone_add, self.phone_change,
                                lambda: self.phone_delete(True)])()
        return edit and self.during_run("the phone saves (%s)" % edit.text, edit.apply)

    def during_run(self, text, action):
        """A run with `action` taken after the run read the book and before
        it writes anything; not at all where the run ends first."""
        options, _ = self.settle_options()
        at = self.rng.choice([2, 3])

        def run():
            hook = Hook(at, action)
            self.unchecked_run(options, hook)
            if not hook.fired:
                self.log.append("  (the run ended first: nothing was saved)")
        return Edit("run %swhile %s before its request %d or its first write"
                    % ("".join(o + " " for o in options), text, at), run)

    def phone_after_write(self):
        """A run during which the phone edits a card just after the run
        wrote it, in a field the book did not change."""
        options, expected = self.settle_options()
        field = self.rng.choice(PHONE_FIELDS)

        def edit(path):
            text = self.world.cards.text(path)
            name = cards.card_fields(text)[0]
            c = next((c for c in self.contacts if c.book and c.book[0] == name), None)
            if c is None or c in expected.held or expected.result.get(c) is None or \
                    (c.base and c.book[field] != c.base[field]):
                self.log.append("  (the phone leaves %s alone)" % name)
                return
            value = self.fresh(field, cards.shape_of(text))
            self.log.append("  (the phone sets %s's %s to %r)" % (name, FIELD_NAMES[field], value))
            c.base = c.base or c.book
            result = expected.result[c]
            c.server = result[:field] + (value,) + result[field + 1:]
            c.href = path
            self.put(c, cards.edited(text, field, value))

        def run():
            hook = AfterWrite(self.world.relay, edit)
            self.unchecked_run(options, hook)
            if not hook.fired:
                self.log.append("  (the run wrote no card)")
        return Edit("run %swhile the phone edits the %s of the card it wrote last"
                    % ("".join(o + " " for o in options), FIELD_NAMES[field]), run)

    def two_runs(self):
        expected = plan(self.contacts)

        def both():
            self.widen()
            runs = [subprocess.Popen(self.world.command(), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True,
                                     start_new_session=True) for _ in range(2)]
            try:
                outputs = [run.communicate(timeout=180) for run in runs]
            except subprocess.TimeoutExpired:
                for run in runs:
                    run.kill()
                    run.wait()
                self.fault("two runs at once did not end within 180 s")
            statuses = [run.returncode for run in runs]
            stdout, stderr = ("".join(output[i] for output in outputs) for i in (0, 1))
            self.last_run = subprocess.CompletedProcess([], statuses, stdout, stderr)
            for status in statuses:
                self.check_status(status)
            if statuses != [expected.status] * 2:
                self.fault("the runs exited %s; the model %s" % (statuses, expected.describe()))
            self.check(expected)
        return Edit("two runs at once (the model %s)" % expected.describe(), both)

    def cut_state(self):
        state = self.world.book + ".sync"
        if not self.contacts or not all(c.clean() for c in self.contacts) or \
                not os.path.exists(state):
            return None
        with open(state, "rb") as f:
            lines = f.read().splitlines(keepends=True)
        keep = self.rng.randrange(len(lines))

        def cut():
            with open(state, "wb") as f:
                f.write(b"".join(lines[:keep]))
            self.without_state = True
        return Edit("the state file is cut to its first %d of %d lines" % (keep, len(lines)), cut)
