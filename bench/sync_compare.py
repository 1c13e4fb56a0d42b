"""mirvane-sync against vdirsyncer on the same local Radicale: a first sync
that pushes 100 contacts, then an unchanged run, in rounds that take turns
at going first. Prints the medians and the median ratios, one figure a line.

    sync_compare.py MIRVANE_SYNC [ROUNDS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path[:0] = [os.path.join(os.path.dirname(__file__), "..", "tests", d) for d in ("sync", "python")]

import servers  # noqa: E402
from phonebook_image import image  # noqa: E402

CONTACTS = [("Contact %03d" % i, "+7 900 %03d" % i, "", "c%03d@example.org" % i)
            for i in range(100)]

VDIRSYNCER_CONFIG = """[general]
status_path = "{folder}/status/"

[pair contacts]
a = "local"
b = "remote"
collections = null

[storage local]
type = "filesystem"
path = "{folder}/cards/"
fileext = ".vcf"

[storage remote]
type = "carddav"
url = "{url}"
username = "{user}"
password.fetch = ["command", "cat", "{folder}/password"]
"""


def timed(command, **kwargs):
    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, **kwargs)
    return time.monotonic() - started


def password_file(folder, server):
    path = os.path.join(folder, "password")
    with open(os.open(path, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(server.password + "\n")
    return path


def mirvane_runs(tool, server):
    folder = tempfile.mkdtemp(prefix="bench-mirvane-")
    book = os.path.join(folder, "Mirvane.bin")
    rows = [[t.encode("cp1251") for t in c] + [b"", b""] for c in CONTACTS]
    with open(book, "wb") as f:
        f.write(image(rows))
    command = [tool, "--user", server.user, "--password-command",
               "cat " + password_file(folder, server), book]
    first = timed(command + [server.new_book()])
    return first, timed(command)


def vdirsyncer_runs(server):
    folder = tempfile.mkdtemp(prefix="bench-vdirsyncer-")
    os.makedirs(os.path.join(folder, "cards"))
    for i, (name, mobile, _, email) in enumerate(CONTACTS):
        with open(os.path.join(folder, "cards", "c%03d.vcf" % i), "w") as f:
            f.write(servers.card(name, mobile, email=email, uid="c%03d" % i))
    password_file(folder, server)
    config = os.path.join(folder, "config")
    with open(config, "w") as f:
        f.write(VDIRSYNCER_CONFIG.format(folder=folder, url=server.new_book(), user=server.user))
    command = ["vdirsyncer", "-c", config]
    subprocess.run(command + ["discover"], check=True, capture_output=True, input=b"y\n" * 4)
    first = timed(command + ["sync"])
    return first, timed(command + ["sync"])


def main():
    tool = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    server = servers.Radicale()
    try:
        mirvane, vdirsyncer = [], []
        for r in range(rounds):
            if r % 2:
                vdirsyncer.append(vdirsyncer_runs(server))
                mirvane.append(mirvane_runs(tool, server))
            else:
                mirvane.append(mirvane_runs(tool, server))
                vdirsyncer.append(vdirsyncer_runs(server))
    finally:
        server.stop()
    for i, run in enumerate(("first_sync_100", "unchanged_sync")):
        m = statistics.median(x[i] for x in mirvane)
        v = statistics.median(x[i] for x in vdirsyncer)
        ratio = statistics.median(b[i] / a[i] for a, b in zip(mirvane, vdirsyncer))
        print("sync_%s_mirvane_s %.3f" % (run, m))
        print("sync_%s_vdirsyncer_s %.3f" % (run, v))
        print("sync_%s_ratio %.1f" % (run, ratio))


if __name__ == "__main__":
    main()
