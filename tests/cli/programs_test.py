"""The three programs read their command lines one way: the same answers
to --help, -h and --version, the same words for a wrong option, and none
of them needs a display or a server to give them.

    programs_test.py MIRVANE MIRVANE_CONVERT MIRVANE_SYNC
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAMS = []
TIMEOUT = 30


def run(program, *args):
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=runtime)
        return subprocess.run([program, *args], env=env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=TIMEOUT, cwd=runtime)


class OneWay(unittest.TestCase):
    def test_answers(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            help_text = run(program, "--help")
            self.assertEqual((help_text.returncode, help_text.stderr), (0, ""))
            self.assertTrue(help_text.stdout.startswith("Usage: %s " % name), help_text.stdout)
            self.assertRegex(help_text.stdout, r"\n  -h, --help +show this help and exit\n")
            self.assertRegex(help_text.stdout, r"\n  --version +show the version and exit\n")
            for args, stdout in [(["-h"], help_text.stdout),
                                 (["--bogus", "x", "--help"], help_text.stdout),
                                 (["--version"], name + " 2.0\n"),
                                 (["--vers"], name + " 2.0\n")]:
                with self.subTest(name=name, args=args):
                    result = run(program, *args)
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (0, stdout, ""))

    def test_refusals(self):
        cases = [(["--bogus", "x"], "unknown option --bogus"),
                 (["-q", "x"], "unknown option -q"),
                 (["--help=x"], "--help takes no value"),
                 (["--version=2", "x"], "--version takes no value")]
        for program in PROGRAMS:
            name = os.path.basename(program)
            for args, message in cases:
                with self.subTest(name=name, args=args):
                    result = run(program, *args)
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (1, "", "%s: %s; see --help\n" % (name, message)))


if __name__ == "__main__":
    PROGRAMS = [os.path.abspath(path) for path in sys.argv[1:4]]
    del sys.argv[1:4]
    unittest.main()
