"""The requests mirvane-sync makes, counted by method, through a proxy in
front of a local Radicale: a first sync that pushes 100 contacts, a run with
nothing changed, and a run after 10 of the book's contacts were edited.

    sync_requests.py MIRVANE_SYNC
"""

import collections
import os
import subprocess
import sys
import tempfile

sys.path[:0] = [os.path.join(os.path.dirname(__file__), "..", "tests", d) for d in ("sync", "python")]

import servers  # noqa: E402
from phonebook_image import image  # noqa: E402
from proxy import Proxy  # noqa: E402

EDITED = 10


def contacts(edited=0):
    return [[t.encode("cp1251") for t in
             ("Contact %03d" % i, "+7 900 %03d" % i, "+7 495 %03d" % i if i < edited else "",
              "c%03d@example.org" % i, "", "")]
            for i in range(100)]


def counted(proxy, command):
    """The requests of one run, as "METHOD count" by method."""
    before = len(proxy.logins)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    methods = collections.Counter(method for method, _, _ in proxy.logins[before:])
    return sum(methods.values()), " ".join("%s %d" % m for m in sorted(methods.items()))


def main():
    tool = sys.argv[1]
    server = servers.Radicale()
    proxy = Proxy(server.port)
    try:
        url = server.new_book().replace(server.root, proxy.root)
        folder = tempfile.mkdtemp(prefix="bench-requests-")
        book = os.path.join(folder, "Mirvane.bin")
        password = os.path.join(folder, "password")
        with open(os.open(password, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(server.password + "\n")
        with open(book, "wb") as f:
            f.write(image(contacts()))
        command = [tool, "--user", server.user, "--password-command", "cat " + password, book]
        runs = [("first_sync_100", command + [url]), ("unchanged", command)]
        for name, run in runs:
            print("requests_%s %d (%s)" % ((name,) + counted(proxy, run)))
        with open(book, "wb") as f:
            f.write(image(contacts(EDITED)))
        print("requests_edited_%d %d (%s)" % ((EDITED,) + counted(proxy, command)))
    finally:
        proxy.close()
        server.stop()


if __name__ == "__main__":
    main()
