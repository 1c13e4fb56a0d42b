"""Runs cut at every request in turn: a relay drops the connection at the
Nth request of a run and at every later one; a full run then has to leave
both sides equal, with nothing doubled and nothing lost."""

import unittest

import servers
import world
from servers import card, uid_of
from world import World

SIX = [("Анна", "+7 1"), ("Борис", "+7 2"), ("Вера", "+7 3"), ("Глеб", "+7 4"),
       ("Дина", "+7 5"), ("Егор", "+7 6")]


def first_sync(w):
    """Three contacts in the book, three others on the server."""
    w.write_book(SIX[:3])
    for name, number in SIX[3:]:
        w.cards.put(name.encode().hex(), card(name, number))
    return [(name, number, "", "", "", "") for name, number in SIX]


def mixed_sync(w):
    """After a first sync: on each side an edit, a delete and a new contact."""
    w.write_book(SIX)
    assert w.sync().returncode == 0
    records = w.read_book()
    w.write_book([("Анна", "+7 10")] + records[2:] + [("Жанна", "+7 7")])
    texts = w.cards.by_name()
    w.cards.put(uid_of(texts["Вера"]), texts["Вера"].replace("+7 3", "+7 30"))
    w.cards.delete(uid_of(texts["Глеб"]))
    w.cards.put("zoya", card("Зоя", "+7 8"))
    return [("Анна", "+7 10"), ("Вера", "+7 30"), ("Дина", "+7 5"), ("Егор", "+7 6"),
            ("Жанна", "+7 7"), ("Зоя", "+7 8")]


class CutRuns(servers.WithServer):

    def requests_of(self, setup):
        w = World(self.server, relay=True)
        try:
            setup(w)
            w.relay.methods.clear()
            self.assertEqual(w.sync().returncode, 0)
            return len(w.relay.methods)
        finally:
            w.close()

    def test_a_cut_run_is_finished_by_the_next(self):
        for setup in (first_sync, mixed_sync):
            for cut in range(1, self.requests_of(setup) + 1):
                with self.subTest(setup.__name__, cut=cut):
                    w = World(self.server, relay=True)
                    try:
                        expected = setup(w)
                        w.relay.methods.clear()
                        w.relay.cut_at = cut
                        self.assertIn(w.sync().returncode, (0, 3))
                        w.relay.cut_at = None
                        r = w.sync()
                        self.assertEqual(r.returncode, 0, r.stderr)
                        book = sorted(rec[:2] for rec in w.read_book())
                        self.assertEqual(book, sorted(e[:2] for e in expected))
                        self.assertEqual(w.book_contacts(), w.cards.contacts())
                    finally:
                        w.close()


class RadicaleCutRuns(CutRuns, unittest.TestCase):
    make_server = servers.Radicale


class XandikosCutRuns(CutRuns, unittest.TestCase):
    make_server = servers.Xandikos


class DAViCalCutRuns(CutRuns, unittest.TestCase):
    make_server = servers.DAViCal


if __name__ == "__main__":
    world.main()
