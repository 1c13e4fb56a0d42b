"""mirvane-sync against vdirsyncer on the same local Radicale, in rounds that
take turns at going first: a first sync that pushes 100 contacts, then an
unchanged run; a first pull of 300 cards into an empty book, then an
unchanged run. Then, once, the requests each tool makes in an unchanged
run, counted by a proxy in front of Radicale; and the peak resident memory
of a pull of 100 cards that each hold a 500 KB photo, and of the unchanged
run after it; and of mirvane-sync alone pulling 1,000 such cards (670 MB
of cards: vdirsyncer would take many minutes there, and the figure to show
is that mirvane-sync's memory follows a batch, not the address book). The
photo cards are written straight into Radicale's storage folder, which it
reads as it would its own: putting 1,000 of them would take ten minutes.
Prints the medians and the median ratios, vdirsyncer's figure over
mirvane-sync's, one figure a line.

    sync_compare.py MIRVANE_SYNC [ROUNDS]
"""

import base64
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path[:0] = [os.path.join(os.path.dirname(__file__), "..", "tests", d) for d in ("sync", "python")]

import servers  # noqa: E402
from proxy import Proxy  # noqa: E402
from phonebook_image import image  # noqa: E402

CONTACTS = [("Contact %03d" % i, "+7 900 %03d" % i, "", "c%03d@example.org" % i)
            for i in range(100)]
PULLED = 300
PHOTO_BYTES = 500 * 1000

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


def run(command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, **kwargs)


def timed(command):
    started = time.monotonic()
    run(command)
    return time.monotonic() - started


def peak_mb(command):
    """The command's peak resident memory, as GNU time measures it."""
    with tempfile.NamedTemporaryFile("r") as out:
        run(["/usr/bin/time", "-f", "%M", "-o", out.name] + command)
        return int(out.read()) / 1024


def password_file(folder, server):
    path = os.path.join(folder, "password")
    with open(os.open(path, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(server.password + "\n")
    return path


def photo_card(i):
    """A contact whose photo phones fold at 75 octets."""
    photo = base64.b64encode(random.Random(i).randbytes(PHOTO_BYTES)).decode()
    lines = ["PHOTO;ENCODING=b;TYPE=JPEG:" + photo[:48]] + \
        [" " + photo[at:at + 74] for at in range(48, len(photo), 74)]
    return servers.card("Photo %03d" % i, "+7 900 %03d" % i, extra="\n".join(lines))


def filled_book(server, cards):
    """A new address book holding these cards, put by a bare client."""
    url = server.new_book()
    book = servers.Cards(server, url)
    for i, card in enumerate(cards):
        book.put("c%03d" % i, card)
    return url


def stored_book(server, cards):
    """A new address book holding these cards, written into Radicale's
    storage folder, then listed once: Radicale reads each card the first
    time, which for 1,000 photos takes longer than a client waits."""
    url = server.new_book()
    folder = os.path.join(server.folder, "data", "collection-root", url.split("/", 3)[3])
    for i, card in enumerate(cards):
        with open(os.path.join(folder, "c%04d.vcf" % i), "w", newline="") as f:
            f.write(card)
    request = urllib.request.Request(
        url, servers.ETAG_QUERY, method="PROPFIND",
        headers={"Depth": "1", "Authorization": servers.basic_login(server.user, server.password)})
    with urllib.request.urlopen(request, timeout=3600) as reply:
        reply.read()
    return url


def mirvane_commands(tool, server, url, contacts=()):
    """mirvane-sync's first run against `url` from a book of these contacts
    (none: no book yet), and its later runs."""
    folder = tempfile.mkdtemp(prefix="bench-mirvane-")
    book = os.path.join(folder, "Mirvane.bin")
    if contacts:
        with open(book, "wb") as f:
            f.write(image([[t.encode("cp1251") for t in c] + [b"", b""] for c in contacts]))
    command = [tool, "--user", server.user, "--password-command",
               "cat " + password_file(folder, server), book]
    return command + [url], command


def vdirsyncer_commands(server, url, contacts=()):
    """vdirsyncer's sync of a folder of these contacts' cards with `url`,
    discovered beforehand: its first run and its later runs alike."""
    folder = tempfile.mkdtemp(prefix="bench-vdirsyncer-")
    os.makedirs(os.path.join(folder, "cards"))
    for i, (name, mobile, _, email) in enumerate(contacts):
        with open(os.path.join(folder, "cards", "c%03d.vcf" % i), "w") as f:
            f.write(servers.card(name, mobile, email=email, uid="c%03d" % i))
    password_file(folder, server)
    config = os.path.join(folder, "config")
    with open(config, "w") as f:
        f.write(VDIRSYNCER_CONFIG.format(folder=folder, url=url, user=server.user))
    command = ["vdirsyncer", "-c", config]
    subprocess.run(command + ["discover"], check=True, capture_output=True, input=b"y\n" * 4)
    return command + ["sync"], command + ["sync"]


def mirvane_round(tool, server, pull_url):
    push = mirvane_commands(tool, server, server.new_book(), CONTACTS)
    pull = mirvane_commands(tool, server, pull_url)
    return [timed(c) for c in push + pull]


def vdirsyncer_round(server, pull_url):
    push = vdirsyncer_commands(server, server.new_book(), CONTACTS)
    pull = vdirsyncer_commands(server, pull_url)
    return [timed(c) for c in push + pull]


def photo_peaks(tool, server, count, vdirsyncer=True):
    """Peak memory of each tool's pull of `count` photo cards, then of its
    unchanged run; vdirsyncer's only if asked."""
    url = stored_book(server, (photo_card(i) for i in range(count)))
    return ([peak_mb(c) for c in mirvane_commands(tool, server, url)],
            [peak_mb(c) for c in vdirsyncer_commands(server, url)] if vdirsyncer else None)


def unchanged_requests(tool, server):
    """The requests of each tool's unchanged run after a first pull of a
    few cards, through a proxy that counts them."""
    proxy = Proxy(server.port)
    try:
        url = filled_book(server, [servers.card("Card %d" % i, "+7 900 %03d" % i)
                                   for i in range(3)]).replace(server.root, proxy.root)
        counts = []
        for first, later in (mirvane_commands(tool, server, url),
                             vdirsyncer_commands(server, url)):
            run(first)
            before = proxy.requests()
            run(later)
            counts.append(proxy.requests() - before)
        return counts
    finally:
        proxy.close()


def print_figures(names, unit, mirvane, vdirsyncer):
    for i, name in enumerate(names):
        m = statistics.median(x[i] for x in mirvane)
        v = statistics.median(x[i] for x in vdirsyncer)
        ratio = statistics.median(b[i] / a[i] for a, b in zip(mirvane, vdirsyncer))
        print("sync_%s_mirvane_%s %.3f" % (name, unit, m))
        print("sync_%s_vdirsyncer_%s %.3f" % (name, unit, v))
        print("sync_%s_ratio %.1f" % (name, ratio))


def main():
    tool = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    server = servers.Radicale()
    try:
        pull_url = filled_book(server, [servers.card("Card %03d" % i, "+7 900 %03d" % i)
                                        for i in range(PULLED)])
        mirvane, vdirsyncer = [], []
        for r in range(rounds):
            if r % 2:
                vdirsyncer.append(vdirsyncer_round(server, pull_url))
                mirvane.append(mirvane_round(tool, server, pull_url))
            else:
                mirvane.append(mirvane_round(tool, server, pull_url))
                vdirsyncer.append(vdirsyncer_round(server, pull_url))
        requests = unchanged_requests(tool, server)
        peaks = photo_peaks(tool, server, 100)
        thousand = photo_peaks(tool, server, 1000, vdirsyncer=False)[0]
    finally:
        server.stop()
    print_figures(["first_sync_100", "unchanged_sync", "first_pull_%d" % PULLED,
                   "unchanged_%d" % PULLED], "s", mirvane, vdirsyncer)
    print_figures(["photos_100_pull_peak", "photos_100_unchanged_peak"], "mb",
                  [peaks[0]], [peaks[1]])
    print("sync_unchanged_requests_mirvane %d" % requests[0])
    print("sync_unchanged_requests_vdirsyncer %d" % requests[1])
    print("sync_photos_1000_pull_peak_mirvane_mb %.3f" % thousand[0])
    print("sync_photos_1000_unchanged_peak_mirvane_mb %.3f" % thousand[1])


if __name__ == "__main__":
    main()
