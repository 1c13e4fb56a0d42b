"""Runs mirvane-convert for its tests, and the records they use."""

import os
import subprocess
import sys
import tempfile
import unittest

from phonebook_image import FIELD_WIDTHS, slots_of

TOOL = None  # the executable, given to main() as the first argument

COLUMNS = ["Name", "Mobile", "Tel", "E_mail", "QQ", "Fax"]


def every_byte():
    """Records whose texts hold the bytes 0 to 255 in turn, each between
    "<" and ">" so that no byte is trimmed."""
    records, next_byte = [], 0
    while next_byte < 256:
        record = []
        for width in FIELD_WIDTHS:
            inner = bytes(range(next_byte, min(256, next_byte + width - 3)))
            next_byte += len(inner)
            record.append(b"<" + inner + b">")
        records.append(record)
    return records


EVERY_BYTE = every_byte()


def records_of(data):
    """The records of an image up to the first empty name, as byte strings."""
    records = []
    for slot in slots_of(data):
        if not slot[0]:
            break
        records.append(list(slot))
    return records


def cp1251(texts):
    return [t.encode("cp1251") for t in texts]


def run(*args, stdin=b"", stdout=subprocess.PIPE, **kwargs):
    """Runs the tool with `stdin` as bytes to give it, or an open file."""
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    return subprocess.run([TOOL, *args], stdout=stdout, stderr=subprocess.PIPE, timeout=30,
                          **feed, **kwargs)


class ToolTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def convert(self, *args, stdin=b"", **kwargs):
        """Runs the tool and expects success without a word on stderr."""
        result = run(*args, stdin=stdin, **kwargs)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr, b"")
        return result


def main():
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main()
