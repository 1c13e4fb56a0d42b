"""mirvane's command line as users meet it: --help and --version answer
without a display, a wrong command line says so and exits 1 without one
too, and Qt's own options are left to Qt.

    command_line_test.py MIRVANE
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
TIMEOUT = 30


def run(*args):
    """Runs the program with no display of any kind and Qt's default
    platform, which aborts the program if it is ever started."""
    with tempfile.TemporaryDirectory() as runtime:
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=runtime)
        os.chmod(runtime, 0o700)
        return subprocess.run([PROGRAM, *args], env=env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=TIMEOUT, cwd=runtime)


class Answers(unittest.TestCase):
    def test_help_and_version_need_no_display(self):
        cases = [
            (["--help"], r"Usage: mirvane \[FILE\]\n(.*\n)*  --version  .*\n(.*\n)*"),
            (["-h"], r"Usage: mirvane \[FILE\]\n(.*\n)+"),
            (["--version"], r"mirvane \d+\.\d+\n"),
            # Asked for help, the rest of the line does not matter.
            (["--bogus", "a.vcf", "b.vcf", "--help"], r"Usage: mirvane \[FILE\]\n(.*\n)+"),
        ]
        for args, stdout in cases:
            with self.subTest(args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertRegex(result.stdout, "^" + stdout + "$")


class Refusals(unittest.TestCase):
    def test_a_wrong_line_exits_1_without_a_window(self):
        cases = [
            (["--bogus"], "mirvane: unknown option --bogus; see --help"),
            (["-x", "contacts.vcf"], "mirvane: unknown option -x; see --help"),
            (["a.vcf", "b.vcf"], "mirvane: too many files: b.vcf; see --help"),
            # Qt's options and their values are Qt's, not files or ours.
            (["-platform", "offscreen", "-x"], "mirvane: unknown option -x; see --help"),
            (["--style", "fusion", "-reverse", "a.vcf", "b.vcf"],
             "mirvane: too many files: b.vcf; see --help"),
        ]
        for args, message in cases:
            with self.subTest(args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", message + "\n"))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
