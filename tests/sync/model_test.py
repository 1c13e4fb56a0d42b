"""Seeded random histories of edits, cut and concurrent runs against each
server, checked against the contact model after every settled run.

A failure prints its seed and its steps. MIRVANE_MODEL_SEEDS replays one
seed ("17"), a list ("3,17") or a range ("1-200")."""

import os
import traceback
import unittest

import servers
import world
from history import History, ModelFault

SEEDS = range(1, 21)
LENGTH = 40  # steps after the first sync


def seeds():
    text = os.environ.get("MIRVANE_MODEL_SEEDS")
    if not text:
        return list(SEEDS)
    chosen = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        chosen += range(int(first), int(last or first) + 1)
    return chosen


def report(test, h, error):
    cause = str(error) if isinstance(error, ModelFault) else traceback.format_exc()
    steps = "".join("%3d. %s\n" % (i + 1, step) for i, step in enumerate(h.log))
    return ("seed %d failed at step %d: %s\nhistory:\n%s"
            "replay (%s): MIRVANE_MODEL_SEEDS=%d ctest -R sync_model_test --output-on-failure"
            % (h.seed, len(h.log), cause, steps, type(test).__name__, h.seed))


class Histories(servers.WithServer):
    def test_histories(self):
        card_faults = {}
        for seed in seeds():
            with self.subTest(seed=seed):
                h = History(self.server, seed)
                failure = None
                try:
                    h.play(LENGTH)
                except Exception as error:
                    failure = report(self, h, error)
                finally:
                    h.close()
                for fault, (step, example) in h.card_faults.items():
                    card_faults.setdefault(fault, "%s (seed %d, step %d: %r)"
                                           % (fault, seed, step, example))
                if failure:
                    self.fail(failure)
        if card_faults:
            self.fail("cards that a strict phone cannot read:\n" + "\n".join(card_faults.values()))


class RadicaleModel(Histories, unittest.TestCase):
    make_server = servers.Radicale


class XandikosModel(Histories, unittest.TestCase):
    make_server = servers.Xandikos


class DAViCalModel(Histories, unittest.TestCase):
    make_server = servers.DAViCal


if __name__ == "__main__":
    world.main()
