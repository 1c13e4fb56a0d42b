"""The systemd user units as `cmake --install` puts them: systemd-analyze
verifies them, and the service's command line, expanded as systemd expands
it for a book whose path holds a blank and Cyrillic letters, keeps that
book in step with a Radicale on 127.0.0.1.

    units_test.py BUILD_DIR
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

import servers
import world
from world import World

BUILD = None
KINDS = ("service", "timer", "path")


def escaped(*args):
    return subprocess.run(["systemd-escape", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def command_line(service, instance):
    """ExecStart= of the template `service` for `instance`, as systemd makes
    it: split into words as a shell splits them, then each word's
    specifiers replaced, so a path with blanks stays one word."""
    with open(service, encoding="utf-8") as f:
        value = next(line for line in f if line.startswith("ExecStart=")).split("=", 1)[1]
    specifiers = {"f": escaped("--unescape", "--path", instance), "i": instance, "%": "%"}
    return [re.sub("%(.)", lambda m: specifiers[m.group(1)], word) for word in shlex.split(value)]


class Units(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="prefix-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True)
        cls.units = os.path.join(cls.prefix, "lib/systemd/user")
        world.TOOL = os.path.join(cls.prefix, "bin/mirvane-sync")
        cls.server = servers.Radicale()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.prefix)

    def setUp(self):
        self.world = World(self.server)
        folder = os.path.join(self.world.folder, "Книги Анны")
        os.mkdir(folder)
        self.world.book = os.path.join(folder, "Mirvane.bin")
        self.instance = escaped("--path", self.world.book)

    def tearDown(self):
        self.world.close()

    def test_systemd_analyze_verifies_each_unit(self):
        """Also that the service's program exists and its manual page is
        found where the prefix put it."""
        with tempfile.TemporaryDirectory() as runtime:
            env = dict(os.environ, XDG_RUNTIME_DIR=runtime,
                       MANPATH=os.path.join(self.prefix, "share/man"))
            for kind in KINDS:
                with self.subTest(kind):
                    unit = os.path.join(self.units, "mirvane-sync@%s.%s" % (self.instance, kind))
                    result = subprocess.run(["systemd-analyze", "verify", "--user", unit],
                                            env=env, capture_output=True, text=True)
                    self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_units_of_a_prefix_are_enabled_once_linked(self):
        """systemd's user manager does not look in PREFIX/lib/systemd/user:
        enabling fails until the units are linked as the README says. With
        no user manager to ask, systemctl works on the files of HOME."""
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as runtime:
            env = {"PATH": os.environ["PATH"], "HOME": home, "XDG_RUNTIME_DIR": runtime}
            names = ["mirvane-sync@%s.%s" % (self.instance, kind) for kind in ("timer", "path")]
            enable = ["systemctl", "--user", "enable"] + names
            self.assertNotEqual(subprocess.run(enable, env=env, capture_output=True).returncode, 0)
            link = [os.path.join(self.units, "mirvane-sync@." + kind) for kind in KINDS]
            subprocess.run(["systemctl", "--user", "link"] + link, env=env, check=True,
                           capture_output=True)
            result = subprocess.run(enable, env=env, capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            for name, target in zip(names, ("timers.target", "paths.target")):
                wanted = os.path.join(home, ".config/systemd/user", target + ".wants", name)
                self.assertTrue(os.path.islink(wanted), wanted)

    def test_the_service_keeps_the_book_in_step(self):
        """After the first run by hand, the service's own command line runs
        on the book its instance names; a run after that, as the book's
        save starts through the path unit, changes nothing."""
        w = self.world
        w.write_book([("Анна", "+7 900 1")])
        first = w.sync()
        self.assertEqual(first.returncode, 0, first.stderr)
        w.cards.put("b", servers.card("Борис", "+7 900 2"))

        service = command_line(os.path.join(self.units, "mirvane-sync@.service"), self.instance)
        self.assertEqual(service, [os.path.join(self.prefix, "bin/mirvane-sync"), w.book])
        run = subprocess.run(service, capture_output=True, text=True, timeout=120,
                             stdin=subprocess.DEVNULL)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(w.book_contacts(), w.cards.contacts())
        self.assertEqual(len(w.cards.contacts()), 2)

        files = [w.book, w.book + ".sync"]
        before = [(os.stat(f).st_ino, os.stat(f).st_mtime_ns) for f in files]
        again = subprocess.run(service, capture_output=True, text=True, timeout=120,
                               stdin=subprocess.DEVNULL)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual([(os.stat(f).st_ino, os.stat(f).st_mtime_ns) for f in files], before)


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
