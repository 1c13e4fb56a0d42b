"""Both sides as a run left them, compared with what the model expects, and
the model brought up to the run."""

from collections import Counter

import phone_cards as cards
from contact_model import FIELD_NAMES


class Sides:
    """The book's records and the server's cards (href -> text) as read
    after a run; the cards' fields are read with vobject."""

    def __init__(self, records, texts):
        self.records = records
        self.texts = texts
        self.book = {r[0]: r for r in records}
        self.server = {}
        for href, text in texts.items():
            fields = cards.card_fields(text)
            self.server[fields[0]] = (href, fields)

    def server_fields(self, name):
        found = self.server.get(name)
        return found[1] if found else None


def problems(contacts, plan, sides):
    """What differs from the model, one text each."""
    out = duplicates(sides)
    expected, gone = set(), set()
    for c in contacts:
        if c in plan.held:
            out += held_back(c, plan.held[c], sides)
            expected |= c.names()
        elif plan.result[c]:
            out += in_step(c, plan.result[c], sides)
            out += changed_lines(c, plan.result[c], sides)
            expected.add(plan.result[c][0])
        else:
            gone |= c.names()
    for side, found in (("book", sides.book), ("server", sides.server)):
        for name in sorted(set(found) - expected):
            why = "should be deleted" if name in gone else "should not be there"
            out.append("the %s holds %s, which %s" % (side, name, why))
    return out


def duplicates(sides):
    counts = [("the book holds %s %d times", Counter(r[0] for r in sides.records)),
              ("the server holds %s %d times",
               Counter(cards.card_fields(t)[0] for t in sides.texts.values())),
              ("the server holds UID %s %d times",
               Counter(cards.card_uid(t) for t in sides.texts.values()))]
    return [text % (key, n) for text, counter in counts for key, n in counter.items() if n > 1]


def in_step(c, expected, sides):
    out = []
    book, server = sides.book.get(expected[0]), sides.server_fields(expected[0])
    if book != expected:
        out.append("%s: the book holds %s, the model expects %s" % (c.label(), book, expected))
    if server != expected:
        out.append("%s: the server holds %s, the model expects %s" % (c.label(), server, expected))
    return out


def held_back(c, conflicts, sides):
    """A held contact is deleted from neither side, and a field in conflict
    changes on neither."""
    out = []
    for side, values, now in (("book", c.book, sides.book.get(c.book[0]) if c.book else None),
                              ("server", c.server,
                               sides.server_fields(c.server[0]) if c.server else None)):
        if values is None:
            continue
        if now is None:
            out.append("%s is gone from the %s though the run held it back" % (c.label(), side))
            continue
        out += ["%s: the %s's %s became %r though it is in conflict (was %r)"
                % (c.label(), side, FIELD_NAMES[i], now[i], values[i])
                for i in conflicts if now[i] != values[i]]
    return out


def changed_lines(c, expected, sides):
    """Lines of fields the run did not change stay as the card had them."""
    if c.card is None or expected[0] not in sides.server:
        return []
    before = cards.line_groups(c.card)
    after = cards.line_groups(sides.texts[sides.server[expected[0]][0]])
    out = []
    for key in sorted(set(before) | set(after), key=str):
        if key not in c.allowed and before.get(key) != after.get(key):
            label = FIELD_NAMES[key] if isinstance(key, int) else key
            out.append("%s: the card's %s lines changed from %s to %s"
                       % (c.label(), label, before.get(key), after.get(key)))
    return out


def settled(contacts, plan, sides):
    """The contacts after the run: each as the model expects it, and those
    held back as the run left them."""
    kept = []
    for c in contacts:
        if c in plan.held:
            adopt(c, sides)
            kept.append(c)
        elif plan.result[c]:
            values = plan.result[c]
            c.base = c.book = c.server = values
            c.href = sides.server[values[0]][0]
            c.card = sides.texts[c.href]
            c.allowed = set()
            kept.append(c)
    return kept


def adopt(c, sides):
    names = sorted(c.names())
    c.book = next((sides.book[n] for n in names if n in sides.book), None)
    found = next((sides.server[n] for n in names if n in sides.server), None)
    c.server = found[1] if found else None
    if found:
        c.href = found[0]
        c.card = c.card or sides.texts[c.href]
