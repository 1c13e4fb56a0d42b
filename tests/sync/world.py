"""One scenario's world: an empty address book on a running server, a
folder for the phone book, and mirvane-sync run as a user runs it."""

import os
import subprocess
import sys
import tempfile
import unittest

from phonebook_image import image, records_of_image
from relay import Relay
from servers import Cards

TOOL = None  # mirvane-sync, set by main()


def main():
    """A test script's main: mirvane-sync is its first argument."""
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main(module="__main__")


class World:
    def __init__(self, server, relay=False):
        self.server = server
        self.url = server.new_book()
        self.cards = Cards(server, self.url)
        self.folder = tempfile.mkdtemp(prefix="sync-")
        self.book = os.path.join(self.folder, "Mirvane.bin")
        self.relay = Relay(server.port) if relay else None
        if self.relay:
            self.url = self.url.replace(":%d/" % server.port, ":%d/" % self.relay.port)
        self.password_file = os.path.join(self.folder, "password")
        self.set_password(server.password or "")

    def close(self):
        if self.relay:
            self.relay.close()

    def set_password(self, password):
        with open(os.open(self.password_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600),
                  "w") as f:
            f.write(password + "\n")

    def command(self, *args, url=True, login=True):
        command = [TOOL]
        if login and self.server.user:
            command += ["--user", self.server.user,
                        "--password-command", "cat " + self.password_file]
        if self.server.cafile and login:
            command += ["--ca-file", self.server.cafile]
        return command + list(args) + [self.book] + ([self.url] if url else [])

    def sync(self, *args, url=True, login=True):
        # No terminal, as under cron: a password is never asked for.
        return subprocess.run(self.command(*args, url=url, login=login), capture_output=True,
                              text=True, timeout=120, stdin=subprocess.DEVNULL,
                              start_new_session=True)

    def write_bytes(self, data):
        with open(self.book, "wb") as f:
            f.write(data)

    def write_book(self, records):
        """Records of up to six texts each."""
        rows = [[t.encode("cp1251") for t in r] + [b""] * (6 - len(r)) for r in records]
        self.write_bytes(image(rows))

    def read_book(self):
        """(name, mobile, home, e-mail, messenger, fax) of each record."""
        with open(self.book, "rb") as f:
            return [tuple(t.decode("cp1251") for t in r) for r in records_of_image(f.read())]

    def book_contacts(self):
        """The book in the form of Cards.contacts()."""
        return sorted(as_card(r) for r in self.read_book())


def as_card(record):
    name, mobile, home, email = record[:4]
    numbers = tuple(sorted([("cell", mobile)] * bool(mobile) + [("home", home)] * bool(home)))
    return (name, numbers, (email,) if email else ())
