"""mirvane-sync against Radicale and DAViCal (with a login) and Xandikos on
127.0.0.1, as a table of scenarios; each runs in an address book of its own."""

import base64
import os
import quopri
import unittest

import vobject

import servers
import world
from servers import card, uid_of
from world import World

SIX = [("Анна Иванова", "+7 900 1"), ("Борис", "+7 900 2"), ("Вера", "+7 900 3"),
       ("Глеб", "+7 900 4"), ("Дина", "+7 900 5"), ("Егор", "+7 900 6")]


def synced_six(w):
    """Six contacts in the book and on the server, in step."""
    w.write_book(SIX)
    assert w.sync().returncode == 0
    return w.cards.by_name()


def edited(text, old, new):
    assert old in text, (old, text)
    return text.replace(old, new)


def edit_book(w, index, record):
    """The window's modify: the record at `index` gets these texts."""
    records = w.read_book()
    records[index] = tuple(record) + ("",) * (6 - len(record))
    w.write_book(records)
    return records


def edit_card(w, text, old, new):
    """A phone's edit of the card `text`."""
    w.cards.put(uid_of(text), edited(text, old, new))


def in_step(t, w):
    t.assertEqual(w.book_contacts(), w.cards.contacts())


def saved(w):
    """The book's bytes and its state's."""
    return [open(path, "rb").read() for path in (w.book, w.book + ".sync")]


def first_sync_into_empty_book(t, w):
    w.cards.put("a", card("Анна Иванова", "+7 900 1", email="anna@example.org"))
    w.cards.put("b", card("Борис", home="22-33"))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("+ book    Анна Иванова\n", r.stdout)
    t.assertEqual(len(w.read_book()), 2)
    in_step(t, w)
    t.assertEqual(os.stat(w.book + ".sync").st_mode & 0o777, 0o600)


def first_sync_of_two_empty_sides(t, w):
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(w.read_book(), [])


def first_sync_out_of_full_book(t, w):
    w.write_book(SIX)
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("+ server  Борис\n", r.stdout)
    in_step(t, w)


def second_run_changes_nothing(t, w):
    synced_six(w)
    before = saved(w)
    w.relay.methods.clear()
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertNotIn("PUT", w.relay.methods)
    t.assertNotIn("DELETE", w.relay.methods)
    t.assertLessEqual(len(w.relay.methods), 2)  # the sync report, and again with the login
    t.assertEqual(saved(w), before)


def edit_on_each_side(t, w):
    cards = synced_six(w)
    edit_book(w, 0, ("Анна Иванова", "+7 999 0"))
    edit_card(w, cards["Борис"], "END:VCARD", "EMAIL:b@x.org\r\nEND:VCARD")
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("~ server  Анна Иванова (mobile)", r.stdout)
    t.assertIn("~ book    Борис (e-mail)", r.stdout)
    in_step(t, w)


def a_phones_edit_during_the_run_is_kept(t, w):
    cards = synced_six(w)
    edit_book(w, 0, ("Анна Иванова", "+7 999 0"))
    anna = cards["Анна Иванова"]

    def phone_edits(method):  # just before the run's write reaches the server
        if method == "PUT":
            w.relay.before = None
            edit_card(w, anna, "END:VCARD", "EMAIL:a@x.org\r\nEND:VCARD")

    w.relay.before = phone_edits
    w.relay.methods.clear()
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(w.relay.methods.count("PUT"), 2)  # refused with 412, then merged again
    t.assertEqual(r.stdout.count("~ server  Анна Иванова (mobile)"), 1, r.stdout)
    t.assertIn(("Анна Иванова", "+7 999 0", "", "a@x.org", "", ""), w.read_book())
    in_step(t, w)


def a_phones_edit_right_after_the_runs_write_is_kept(t, w):
    synced_six(w)
    edit_book(w, 0, ("Анна Иванова", "+7 999 0"))

    def phone_edits(*_):
        w.relay.before = None
        anna = w.cards.by_name()["Анна Иванова"]
        edit_card(w, anna, "END:VCARD", "EMAIL:a@x.org\r\nEND:VCARD")

    # At the run's next request, once its write has been answered.
    w.relay.before = lambda method: w.relay.methods[-2:-1] == ["PUT"] and phone_edits()
    first = w.sync()
    t.assertEqual(first.returncode, 0, first.stderr)
    if w.relay.before:  # the run asked nothing after its write
        phone_edits()
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    # The run's read-back of its write may find the edit already.
    t.assertEqual((first.stdout + r.stdout).count("~ book    Анна Иванова (e-mail)"), 1)
    t.assertIn(("Анна Иванова", "+7 999 0", "", "a@x.org", "", ""), w.read_book())
    in_step(t, w)


def different_fields_on_both_sides(t, w):
    cards = synced_six(w)
    edit_book(w, 2, ("Вера", "+7 999 3"))
    edit_card(w, cards["Вера"], "END:VCARD", "EMAIL:v@x.org\r\nEND:VCARD")
    t.assertEqual(w.sync().returncode, 0)
    t.assertIn(("Вера", "+7 999 3", "", "v@x.org", "", ""), w.read_book())
    in_step(t, w)


def conflict_then_prefer(t, w):
    cards = synced_six(w)
    records = edit_book(w, 1, ("Борис", "+7 111"))
    edit_card(w, cards["Борис"], "+7 900 2", "+7 222")
    server_before = w.cards.contacts()
    r = w.sync()
    t.assertEqual(r.returncode, 4)
    t.assertIn("Борис", r.stderr)
    t.assertIn("--prefer", r.stderr)
    t.assertEqual(w.read_book(), records)
    t.assertEqual(w.cards.contacts(), server_before)
    r = w.sync("--prefer", "server")
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(w.read_book()[1][1], "+7 222")
    in_step(t, w)


def delete_on_each_side(t, w):
    cards = synced_six(w)
    w.write_book(w.read_book()[1:])  # Анна goes from the book
    w.cards.delete(uid_of(cards["Вера"]))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("- server  Анна Иванова\n", r.stdout)
    t.assertIn("- book    Вера\n", r.stdout)
    t.assertEqual(len(w.read_book()), 4)
    in_step(t, w)


def edit_beats_delete(t, w):
    cards = synced_six(w)
    w.write_book(w.read_book()[1:])
    edit_card(w, cards["Анна Иванова"], "+7 900 1", "+7 555")
    t.assertEqual(w.sync().returncode, 0)
    t.assertIn(("Анна Иванова", "+7 555", "", "", "", ""), w.read_book())
    in_step(t, w)


def deletion_guard(t, w):
    synced_six(w)
    w.write_book([])
    r = w.sync()
    t.assertEqual(r.returncode, 4)
    t.assertIn("--force-delete", r.stderr)
    t.assertEqual(len(w.cards.contacts()), 6)
    t.assertEqual(w.read_book(), [])
    r = w.sync("--force-delete")
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(w.cards.contacts(), [])


def lost_state(t, w):
    synced_six(w)
    os.remove(w.book + ".sync")
    w.write_book(w.read_book() + [("Жанна", "+7 900 7")])
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(r.stdout.count("\n"), 2, r.stdout)  # Жанна, then the summary
    t.assertEqual(len(w.cards.contacts()), 7)
    in_step(t, w)


def over_a_hundred_cards(t, w):
    for i in range(103):
        w.cards.put("c%03d" % i, card("Card %03d" % i, "+7 %03d" % i))
    w.write_book([("Zoe", "+7 1")])
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("4 contacts stay on the server only: the book is full", r.stdout)
    t.assertIn('("Card 099", "Card 100", "Card 101", "Card 102").', r.stdout)
    names = [rec[0] for rec in w.read_book()]
    t.assertEqual(names, ["Zoe"] + ["Card %03d" % i for i in range(99)])
    t.assertEqual(len(w.cards.contacts()), 104)
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertNotIn("+ ", r.stdout)
    t.assertNotIn("- ", r.stdout)


RICH_EXTRA = ("TEL;TYPE=WORK:+7 495 000\n"
              "ADR;TYPE=HOME:;;Lenina 1;Perm;;614000;RU\n"
              "NOTE:met at the fair\n"
              "PHOTO;ENCODING=b;TYPE=JPEG:AAECAwQFBgcICQ==\n")


def rich_card_keeps_everything(t, w):
    w.cards.put("rich", card("Олег Смирнов", "+7 912 1", "+7 342 2", uid="rich", extra=RICH_EXTRA))
    t.assertEqual(w.sync().returncode, 0)
    records = w.read_book()
    records[0] = records[0][:3] + ("oleg@example.org",) + records[0][4:]
    w.write_book(records)
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("~ server  Олег Смирнов (e-mail)", r.stdout)
    (text,) = w.cards.texts()
    for kept in ("+7 495 000", "Lenina 1", "met at the fair", "AAECAwQFBgcICQ==",
                 "+7 912 1", "+7 342 2", "oleg@example.org", "UID:rich"):
        t.assertIn(kept, text.replace("\r\n ", ""))


def rename_in_book(t, w):
    w.cards.put("olga", card("Ольга", "+7 900 9", uid="olga", extra=RICH_EXTRA))
    t.assertEqual(w.sync().returncode, 0)
    w.write_book([("Ольга Петрова", "+7 900 9")])  # the window: deleted, then added
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    (text,) = w.cards.texts()
    t.assertIn("UID:olga", text)
    t.assertIn("FN:Ольга Петрова", text)
    t.assertIn("Lenina 1", text)


IPHONE_CARD = ("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
               "N:Petrov;Ivan;;;\r\nFN:Ivan Petrov\r\n"
               "item1.TEL;type=pref:+7 916 111\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
               "TEL;type=HOME;type=VOICE:+7 495 111\r\n"
               "item2.TEL:+7 495 222\r\nitem2.X-ABLabel:_$!<HomeFAX>!$_\r\n"
               "PHOTO;ENCODING=b;TYPE=JPEG:AAECAwQFBgcICQ==\r\nUID:iphone\r\nEND:VCARD\r\n")

VCARD40 = ("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna Smirnova\r\nN:Smirnova;Anna;;;\r\n"
           "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+79167778899\r\nTEL;VALUE=uri:tel:+123\r\n"
           "UID:v4\r\nEND:VCARD\r\n")


def numbers_edited_in_book(t, w, text, edits, numbers):
    """The card's numbers changed in the book come back in the card's own
    lines: as many TEL lines as before, holding `numbers`."""
    w.cards.put(uid_of(text), text)
    t.assertEqual(w.sync().returncode, 0)
    records = w.read_book()
    records[0] = tuple(edits.get(i, value) for i, value in enumerate(records[0]))
    w.write_book(records)
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    (stored,) = w.cards.texts()
    t.assertEqual(sorted(tel.value for tel in vobject.readOne(stored).contents["tel"]), numbers)
    t.assertEqual(w.read_book(), records)
    return stored


def iphone_card_edited_in_book(t, w):
    stored = numbers_edited_in_book(t, w, IPHONE_CARD, {1: "+7 916 999", 5: "+7 495 333"},
                                    ["+7 495 111", "+7 495 333", "+7 916 999"])
    for grouped in ("item1.TEL;type=pref:+7 916 999", "item1.X-ABLabel:_$!<Mobile>!$_",
                    "item2.TEL:+7 495 333", "item2.X-ABLabel:_$!<HomeFAX>!$_"):
        t.assertIn(grouped.lower(), stored.lower())


def vcard40_card_edited_in_book(t, w):
    numbers_edited_in_book(t, w, VCARD40, {1: "+79160000061", 2: "+456"},
                           ["tel:+456", "tel:+79160000061"])


def dry_run_changes_nothing(t, w):
    w.cards.put("a", card("Анна", "1"))
    w.write_book([("Борис", "2")])
    book = open(w.book, "rb").read()
    r = w.sync("--dry-run")
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("+ book    Анна\n", r.stdout)
    t.assertIn("+ server  Борис\n", r.stdout)
    t.assertEqual(open(w.book, "rb").read(), book)
    t.assertFalse(os.path.exists(w.book + ".sync"))
    t.assertEqual(len(w.cards.contacts()), 1)


def an_invalid_token_lists_everything(t, w):
    cards = synced_six(w)
    state = open(w.book + ".sync", encoding="utf-8").read()
    token = [line for line in state.split("\n") if line.startswith("token\t")][0]
    with open(w.book + ".sync", "w", encoding="utf-8") as f:
        f.write(state.replace(token, "token\thttp://example.org/no-such-token"))
    edit_card(w, cards["Дина"], "+7 900 5", "+7 905")
    w.relay.methods.clear()
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(r.stdout.splitlines()[0], "~ book    Дина (mobile)")
    t.assertNotIn("PUT", w.relay.methods)
    in_step(t, w)


def a_server_without_sync_reports_is_listed_in_full(t, w):
    w.relay.no_sync_reports = True
    cards = synced_six(w)
    edit_card(w, cards["Дина"], "+7 900 5", "+7 905")
    w.cards.delete(uid_of(cards["Егор"]))
    w.relay.methods.clear()
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(r.stdout.splitlines()[:2], ["~ book    Дина (mobile)", "- book    Егор"])
    t.assertIn("PROPFIND", w.relay.methods)
    in_step(t, w)


def later_runs_need_no_url_and_refuse_another(t, w):
    synced_six(w)
    t.assertEqual(w.sync(url=False, login=False).returncode, 0)
    r = w.sync(url=False, login=False)
    t.assertEqual(r.returncode, 0, r.stderr)
    w.url = w.url.replace("/", "/other", 3)
    t.assertEqual(w.sync().returncode, 1)


def the_windows_save_during_the_run_is_kept(t, w):
    synced_six(w)
    records = edit_book(w, 0, ("Анна Иванова", "+7 999 0"))
    window = records[:1] + [("Борис", "+7 222")] + records[2:] + [("Жанна", "+7 900 7")]

    def window_saves(method):
        if method == "PUT":
            w.relay.before = None
            w.write_book(window)

    w.relay.before = window_saves
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("saved by another program during the run", r.stderr)
    t.assertEqual(sorted(w.read_book()), sorted(tuple(x) + ("",) * (6 - len(x)) for x in window))
    in_step(t, w)


def two_runs_at_once_double_nothing(t, w):
    synced_six(w)
    w.write_book(w.read_book() + [("Жанна", "+7 900 7")])
    runs = [w.start_sync() for _ in range(2)]
    for run in runs:
        out, err = run.communicate(timeout=120)
        t.assertEqual(run.returncode, 0, err)
    t.assertEqual([r[0] for r in w.read_book()].count("Жанна"), 1)
    t.assertEqual([c[0] for c in w.cards.contacts()].count("Жанна"), 1)
    in_step(t, w)


def a_held_deletion_is_asked_for_until_settled(t, w):
    cards = synced_six(w)
    for name in ("Анна Иванова", "Борис", "Вера", "Глеб"):
        w.cards.delete(uid_of(cards[name]))
    for _ in range(2):
        r = w.sync()
        t.assertEqual(r.returncode, 4, r.stderr)
        t.assertIn("--force-delete", r.stderr)
        t.assertEqual(len(w.read_book()), 6)
    r = w.sync("--force-delete")
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual([r[0] for r in w.read_book()], ["Дина", "Егор"])
    in_step(t, w)


def a_cut_state_doubles_nothing(t, w):
    synced_six(w)
    state = open(w.book + ".sync", "rb").read().split(b"\n")
    for kept in (7 + 3 * 3, 7):  # three contacts whole; the settings alone
        with t.subTest(kept=kept):
            with open(w.book + ".sync", "wb") as f:
                f.write(b"\n".join(state[:kept]) + b"\n")
            r = w.sync(url=False, login=False)
            t.assertEqual(r.returncode, 0, r.stderr)
            t.assertIn("is not whole", r.stderr)
            t.assertEqual(len(w.read_book()), 6)
            t.assertEqual(len(w.cards.contacts()), 6)
            in_step(t, w)



def large_cards_come_in_batches(t, w):
    photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + base64.b64encode(os.urandom(360_000)).decode()
    for i in range(140):  # 70 MB of cards, past what one reply may hold
        w.cards.put("p%03d" % i, card("Photo %03d" % i, "+7 %03d" % i, extra=photo))
    w.cards.put("huge", card("Huge", "+7 999", extra=photo * 14))  # one card of 5 MB
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("41 contacts stay on the server only", r.stdout)
    t.assertIn('("Photo 099", "Photo 100", ', r.stdout)
    t.assertIn(', "Photo 108", and 31 more).', r.stdout)
    # The state holds what the merge needs, no photo.
    t.assertLess(os.path.getsize(w.book + ".sync"), 141 * 600)
    edit_book(w, 0, ("Huge", "+7 000"))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    text = w.cards.by_name()["Huge"]
    t.assertIn("+7 000", text)
    t.assertIn(photo[-100:], text.replace("\r\n ", ""))


def an_emptied_field_shows_the_cards_other_line(t, w):
    """The card holds two e-mails, the book one: emptying it in the book
    removes that line only, and the other comes to the book, on every
    server alike, rather than being deleted or left out of sight."""
    w.cards.put("two", card("Анна", "+7 912 1", email="anna@home.org", uid="two",
                            extra="EMAIL;TYPE=WORK:anna@work.org\n"))
    t.assertEqual(w.sync().returncode, 0)
    edit_book(w, 0, ("Анна", "+7 912 1"))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("~ server  Анна (e-mail)", r.stdout)
    (text,) = w.cards.texts()
    t.assertNotIn("anna@home.org", text)
    t.assertIn("anna@work.org", text)
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("~ book    Анна (e-mail)", r.stdout)
    t.assertEqual(w.read_book()[0][3], "anna@work.org")
    t.assertEqual(w.sync().stdout.count("~ "), 0)


def a_book_saved_empty_beside_a_big_address_book_is_held(t, w):
    for i in range(110):
        w.cards.put("c%03d" % i, card("Card %03d" % i, "+7 %03d" % i))
    t.assertEqual(w.sync().returncode, 0)
    t.assertEqual(len(w.read_book()), 100)
    w.write_book([])
    for _ in range(2):  # held until settled, and never filled with the other cards
        r = w.sync()
        t.assertEqual(r.returncode, 4, r.stderr)
        t.assertIn("delete 0 of 100 contacts in the book and 100 of 100 on the server", r.stderr)
        t.assertEqual(len(w.cards.texts()), 110)
        t.assertEqual(w.read_book(), [])


def a_card_not_sent_is_asked_for_until_it_comes(t, w):
    cards = synced_six(w)
    edit_card(w, cards["Борис"], "+7 900 2", "+7 900 22")
    href = [h for h, text in w.cards.by_href().items() if "Борис" in text][0].encode()
    # Asked for under another name, the card answers 404 on Radicale and is
    # left out of the reply on DAViCal; twice, as the token must not move on.
    w.relay.rewrite = lambda body: body.replace(href + b"</D:href>", href + b"x</D:href>") \
        if b"addressbook-multiget" in body else body
    for _ in range(2):
        r = w.sync()
        t.assertEqual(r.returncode, 3, r.stderr)
        t.assertIn(href.decode() + " but did not send it", r.stderr)
        t.assertIn(("Борис", "+7 900 2", "", "", "", ""), w.read_book())
    w.relay.rewrite = None
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("~ book    Борис (mobile)", r.stdout)
    in_step(t, w)


def a_restored_phone_doubles_nothing(t, w):
    """Every card deleted and made again at a new href, half with new UIDs,
    while the book changed one contact."""
    cards = synced_six(w)
    edit_book(w, 0, ("Анна Иванова", "+7 999 0"))
    for i, text in enumerate(cards.values()):
        uid = uid_of(text)
        w.cards.delete(uid)
        new_uid = uid if i % 2 else "restored-" + uid
        w.cards.put("restored-" + uid, edited(text, "UID:" + uid, "UID:" + new_uid))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(r.stdout.count("\n"), 2, r.stdout)  # Анна to the server, then the summary
    t.assertIn("~ server  Анна Иванова (mobile)", r.stdout)
    t.assertEqual(len(w.read_book()), 6)
    in_step(t, w)
    t.assertEqual(w.sync().stdout.count("~ "), 0)


def namesakes_on_both_sides_are_told_apart_by_their_numbers(t, w):
    w.write_book([("Анна", "+7 900 1"), ("Анна", "+7 900 2")])
    w.cards.put("a2", card("Анна", "+7 900 2", email="two@example.org"))
    w.cards.put("a1", card("Анна", "+7 900 1", home="22-33"))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(sorted(w.read_book()), [("Анна", "+7 900 1", "22-33", "", "", ""),
                                          ("Анна", "+7 900 2", "", "two@example.org", "", "")])
    in_step(t, w)


OLD_PHONE_21 = ("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Petrov;Ivan;;;\r\nFN:Ivan Petrov\r\n"
                "TEL;CELL:+79161112233\r\nUID:old-phone\r\nEND:VCARD\r\n")


def name_on_server(text):
    """The card's FN as the server keeps it, quoted-printable decoded."""
    lines = text.replace("\r\n ", "").split("\r\n")
    head, value = next(line for line in lines if line.upper().startswith("FN")).split(":", 1)
    return quopri.decodestring(value).decode() if "QUOTED-PRINTABLE" in head.upper() else value


def a_21_card_renamed_with_a_comma(t, w):
    """A server may keep other than it was sent (Radicale cuts a 2.1 value
    at its comma): the run names it, and both sides end showing the same."""
    w.cards.put("old-phone", OLD_PHONE_21)
    t.assertEqual(w.sync().returncode, 0)
    edit_book(w, 0, ("Petrov, Ivan", "+79161112233"))
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    (text,) = w.cards.texts()
    kept = name_on_server(text)
    t.assertIn(kept, ("Petrov, Ivan", "Petrov"))
    t.assertEqual(w.read_book(), [(kept, "+79161112233", "", "", "", "")])
    if kept != "Petrov, Ivan":
        t.assertIn('contact "Petrov, Ivan": the phone now shows name "Petrov", not '
                   '"Petrov, Ivan" as written', r.stderr)
        t.assertIn("~ book    Petrov (name)", r.stdout)
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertIn("Changed 0 in the book and 0 on the server.", r.stdout)


def a_new_url_is_refused_with_the_way_to_move(t, w):
    """The book moved to another address book as the refusal says: both
    keep every contact."""
    synced_six(w)
    old = w.cards
    w.url = w.server.new_book().replace(":%d/" % w.server.port, ":%d/" % w.relay.port)
    w.cards = servers.Cards(w.server, w.url)
    r = w.sync()
    t.assertEqual(r.returncode, 1)
    t.assertIn("remove %s.sync and give %s again" % (w.book, w.url), r.stderr)
    os.remove(w.book + ".sync")
    r = w.sync()
    t.assertEqual(r.returncode, 0, r.stderr)
    t.assertEqual(len(w.read_book()), 6)
    in_step(t, w)
    t.assertEqual(old.contacts(), w.cards.contacts())


SCENARIOS = [first_sync_into_empty_book, first_sync_of_two_empty_sides, first_sync_out_of_full_book,
             second_run_changes_nothing, edit_on_each_side, a_phones_edit_during_the_run_is_kept,
             a_phones_edit_right_after_the_runs_write_is_kept,
             different_fields_on_both_sides, conflict_then_prefer,
             delete_on_each_side, edit_beats_delete, deletion_guard, lost_state,
             over_a_hundred_cards, rich_card_keeps_everything, rename_in_book,
             iphone_card_edited_in_book, vcard40_card_edited_in_book,
             dry_run_changes_nothing, an_invalid_token_lists_everything,
             a_server_without_sync_reports_is_listed_in_full,
             later_runs_need_no_url_and_refuse_another,
             the_windows_save_during_the_run_is_kept, two_runs_at_once_double_nothing,
             a_held_deletion_is_asked_for_until_settled, a_cut_state_doubles_nothing,
             an_emptied_field_shows_the_cards_other_line,
             a_book_saved_empty_beside_a_big_address_book_is_held,
             a_card_not_sent_is_asked_for_until_it_comes, a_restored_phone_doubles_nothing,
             namesakes_on_both_sides_are_told_apart_by_their_numbers,
             a_21_card_renamed_with_a_comma, a_new_url_is_refused_with_the_way_to_move]


class Scenarios(servers.WithServer):
    def test_scenarios(self):
        for scenario in SCENARIOS:
            with self.subTest(scenario.__name__):
                w = World(self.server, relay=True)
                try:
                    scenario(self, w)
                finally:
                    w.close()


class RadicaleScenarios(Scenarios, unittest.TestCase):
    make_server = servers.Radicale


class XandikosScenarios(Scenarios, unittest.TestCase):
    make_server = servers.Xandikos

    # The batches are the client's own; one server shows them, and Xandikos
    # takes 70 MB of cards in a fraction of the others' time.
    def test_large_cards_come_in_batches(self):
        w = World(self.server, relay=True)
        try:
            large_cards_come_in_batches(self, w)
        finally:
            w.close()


class DAViCalScenarios(Scenarios, unittest.TestCase):
    make_server = servers.DAViCal


if __name__ == "__main__":
    world.main()
