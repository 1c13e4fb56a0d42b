"""What a run should make of the contacts: a three-way merge per field
against the last settled values, written from the manual page, not from
the program.

Each Contact holds its values as last settled (`base`), in the book and on
the server, each a tuple of six texts or None where that side lacks it."""

FIELD_NAMES = ("name", "mobile", "home", "e-mail", "messenger", "fax")
EMPTY = ("",) * 6
IDENTIFYING = (1, 2, 3)  # mobile, home and e-mail tell a renamed contact


class Contact:
    def __init__(self, book=None, server=None):
        self.base = None
        self.book = book
        self.server = server
        self.href = None   # the card's path on the server
        self.card = None   # the card as last seen, whose lines should stay
        self.allowed = set()  # the fields whose lines may change since

    def names(self):
        return {values[0] for values in (self.base, self.book, self.server) if values}

    def clean(self):
        return self.base is not None and self.base == self.book == self.server

    def label(self):
        return "/".join(sorted(self.names()))


def too_many(deletes, total):
    """The deletion guard: all of a side, or more than half of more than four."""
    return deletes > 0 and (deletes == total or (total > 4 and 2 * deletes > total))


def matchable(base, book):
    """Whether the book's record is still known as this contact: by its
    name, or after a rename by a number or e-mail kept from the last sync."""
    return base is None or book[0] == base[0] or any(
        book[i] and book[i] == base[i] for i in IDENTIFYING)


def merge_fields(base, book, server, prefer):
    """The merged values and the fields in conflict."""
    merged, conflicts = list(book), []
    for i in range(6):
        if book[i] == server[i]:
            continue
        book_changed, server_changed = book[i] != base[i], server[i] != base[i]
        if book_changed and (not server_changed or prefer == "book"):
            merged[i] = book[i]
        elif server_changed and (not book_changed or prefer == "server"):
            merged[i] = server[i]
        else:
            conflicts.append(i)
    return tuple(merged), conflicts


class Plan:
    """The expected outcome of one run: each contact's values afterwards
    (None: gone from both sides), and the contacts it must hold back, with
    the fields in conflict for each (empty for a held deletion)."""

    def __init__(self):
        self.result = {}
        self.held = {}
        self.conflicts = False
        self.guard = False

    @property
    def status(self):
        return 4 if self.held else 0

    def describe(self):
        reasons = ["conflict in %s (%s)" % (c.label(), ", ".join(FIELD_NAMES[i] for i in f))
                   for c, f in self.held.items() if f]
        if self.guard:
            reasons.append("the deletion guard")
        return "expects %d%s" % (self.status, ": " + "; ".join(reasons) if reasons else "")


def plan(contacts, prefer=None, force=False, stateless=False):
    """What a run with these options should do. Without a state (`stateless`)
    contacts are matched by name, a field one side lacks is copied, and
    nothing is deleted."""
    p = Plan()
    deletes = {"book": [], "server": []}
    restores = []
    for c in contacts:
        base = None if stateless else c.base
        if c.book and c.server:
            p.result[c], conflicts = merge_fields(base or EMPTY, c.book, c.server, prefer)
            if conflicts:
                p.held[c] = conflicts
                p.conflicts = True
        elif c.book or c.server:
            present = c.book or c.server
            p.result[c] = present
            if base is None:
                continue
            if present == base:
                deletes["book" if c.book else "server"].append(c)
                p.result[c] = None
            else:
                restores.append(c)
        else:
            p.result[c] = None
    in_step = 0 if stateless else sum(1 for c in contacts if c.base is not None)
    p.guard = not force and (too_many(len(deletes["book"]), in_step) or
                             too_many(len(deletes["server"]), in_step))
    if p.guard:
        for c in deletes["book"] + deletes["server"] + restores:
            p.held[c] = []
    return p
