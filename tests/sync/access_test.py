"""Reaching the server, or failing to, as mirvane-sync reports it: logins,
certificates, a server that is down or misbehaves, finding the address book
from the server's address, and what is refused before anything is sent."""

import base64
import fcntl
import functools
import http.server
import os
import re
import shlex
import subprocess
import tempfile
import termios
import threading
import unittest
import urllib.parse

import servers
import world
from proxy import Proxy
from servers import card
from world import World

# The href of an account's principal or home in a reply, before its path.
HOME_HREF = re.compile(rb"(<(?:\w+:)?(?:current-user-principal|addressbook-home-set)\b[^>]*>"
                       rb"\s*<(?:\w+:)?href>)(?=/)")


def path_of(url):
    return urllib.parse.urlsplit(url).path


def state_setting(w, name):
    with open(w.book + ".sync", encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t")[1] for line in f if line.startswith(name + "\t")][0]


class Access(servers.WithServer):
    """On a server with logins."""

    def test_what_stops_a_run(self):
        cases = [
            # what, how the world is changed, exit status, words of the message
            ("wrong password", lambda w: w.set_password("wrong"), 3, "refused the login"),
            ("server down", lambda w: setattr(w, "url", "http://127.0.0.1:%d/" % servers.free_port()),
             3, "cannot reach"),
            ("plain http to another host", lambda w: setattr(w, "url", "http://192.0.2.1/dav/"), 3,
             "https"),
            ("no address book there", lambda w: setattr(w, "url", w.url + "typo/"), 3, "404"),
            ("missing folder", lambda w: setattr(w, "book", "/nonexistent/dir/Mirvane.bin"), 2,
             "does not exist"),
            ("not a phone book", lambda w: w.write_bytes(b"short"), 2, "Mirvane.bin"),
            ("random bytes of a book's size", lambda w: w.write_bytes(os.urandom(12832)), 2,
             "not a Mirvane phone book"),
            ("the password command fails", lambda w: os.remove(w.password_file), 3,
             "the password command failed"),
            ("the state cannot be written", lambda w: os.mkdir(w.book + ".sync"), 2,
             "Mirvane.bin.sync: File access denied"),
        ]
        for what, change, status, words in cases:
            with self.subTest(what):
                w = World(self.server)
                change(w)
                r = w.sync()
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(words, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertNotIn("Secret", r.stderr)

    def test_bad_usage(self):
        w = World(self.server)
        for args in ([], [w.book], ["--prefer", "both", w.book, w.url], ["--nope", w.book, w.url],
                     [w.book, w.url, "extra"]):
            with self.subTest(args=args):
                r = subprocess.run([world.TOOL] + args, capture_output=True, text=True, timeout=60)
                self.assertEqual(r.returncode, 1)
                self.assertIn("--help", r.stderr)

    def test_no_terminal_and_no_password_command(self):
        w = World(self.server)
        r = subprocess.run([world.TOOL, "--user", self.server.user, w.book, w.url],
                           capture_output=True, text=True, stdin=subprocess.DEVNULL,
                           start_new_session=True, timeout=60)
        self.assertEqual(r.returncode, 3)
        self.assertIn("--password-command", r.stderr)
        self.assertFalse(os.path.exists(w.book + ".sync"))

    def test_the_password_is_asked_on_the_terminal_without_echo(self):
        w = World(self.server)
        w.cards.put("a", card("Анна", "1"))
        master, slave = os.openpty()
        process = subprocess.Popen(
            [world.TOOL, "--user", self.server.user, w.book, w.url], stdin=slave,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        shown = b""
        while b": " not in shown:
            shown += os.read(master, 100)
        self.assertEqual(shown, b"Password for %s: " % self.server.user.encode())
        os.write(master, self.server.password.encode() + b"\n")
        out, err = process.communicate(timeout=60)
        shown += os.read(master, 100)
        os.close(master)
        self.assertEqual(process.returncode, 0, err)
        self.assertIn(b"--password-command", err)  # what the timer's runs will need
        self.assertNotIn(self.server.password.encode(), shown)
        self.assertEqual(len(w.read_book()), 1)
        with open(w.book + ".sync", "rb") as f:
            self.assertNotIn(self.server.password.encode(), f.read())

    def test_the_password_command_is_a_shell_command(self):
        """As the user would type it in a shell, and kept for the later runs;
        it runs before the book is locked, so that a keyring waiting to be
        unlocked never holds the book."""
        password = shlex.quote(self.server.password)
        cases = [
            ("quoted words", lambda w: "printf '%%s\\n' %s" % password),
            ("a shell of its own", lambda w: "sh -c 'cat \"%s\"'" % w.password_file),
            ("a pipe", lambda w: "cat %s | head -n 1" % w.password_file),
            ("the book not yet locked",
             lambda w: "flock -n %s.lock cat %s" % (w.book, w.password_file)),
        ]
        for what, command in cases:
            with self.subTest(what):
                w = World(self.server)
                w.cards.put("a", card("Анна", "1"))
                r = subprocess.run([world.TOOL, "--user", self.server.user, "--password-command",
                                    command(w), w.book, w.url], capture_output=True, text=True,
                                   timeout=120, stdin=subprocess.DEVNULL, start_new_session=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(len(w.read_book()), 1)
                r = w.sync(url=False, login=False)
                self.assertEqual(r.returncode, 0, r.stderr)

    def test_a_password_command_may_ask_on_the_terminal(self):
        """As a password manager's own command line does: the run lends it
        the terminal, where it would otherwise be stopped."""
        w = World(self.server)
        w.cards.put("a", card("Анна", "1"))
        command = "printf 'Key: ' > /dev/tty; read -r key < /dev/tty; cat %s" % w.password_file
        master, slave = os.openpty()
        process = subprocess.Popen(
            [world.TOOL, "--user", self.server.user, "--password-command", command, w.book, w.url],
            stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        shown = b""
        while b"Key: " not in shown:
            shown += os.read(master, 100)
        os.write(master, b"master key\n")
        out, err = process.communicate(timeout=60)
        os.close(master)
        self.assertEqual(process.returncode, 0, err)
        self.assertEqual(len(w.read_book()), 1)

    def test_a_state_of_a_newer_version_is_left_as_it_is(self):
        w = World(self.server)
        w.cards.put("a", card("Анна", "1"))
        self.assertEqual(w.sync().returncode, 0)
        with open(w.book + ".sync", "rb") as f:
            newer = f.read().replace(b"mirvane-sync state\t3\n", b"mirvane-sync state\t4\n", 1)
        with open(w.book + ".sync", "wb") as f:
            f.write(newer)
        w.cards.put("b", card("Борис", "2"))
        r = w.sync()
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("version 4", r.stderr)
        self.assertIn("version 3", r.stderr)
        with open(w.book + ".sync", "rb") as f:
            self.assertEqual(f.read(), newer)
        self.assertEqual(len(w.read_book()), 1)

    def test_the_address_book_is_found_from_the_server_address(self):
        boris = self.server.login_as("boris")  # an account of its own, with two address books
        w, other = World(boris), World(boris)
        w.cards.put("a", card("Анна", "1"))
        other.cards.put("a", card("Анна", "1"))
        first = min(w.url, other.url)
        w.url = boris.root + "/"
        r = w.sync()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("also on the server, not synced", r.stderr)
        with open(w.book + ".sync", encoding="utf-8") as f:
            collection = [line for line in f if line.startswith("collection")][0]
        self.assertIn(first.split(":%d" % self.server.port)[1], collection)

    def test_a_password_in_cyrillic_logs_in(self):
        w = World(self.server.login_as("vera"))
        w.cards.put("a", card("Анна", "1"))
        r = w.sync()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(w.read_book()), 1)

    def test_a_calendar_is_no_address_book(self):
        w = World(self.server)
        w.url = self.server.calendar()
        w.write_book([("Анна", "1")])
        r = w.sync()
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn(w.url, r.stderr)
        self.assertFalse(os.path.exists(w.book + ".sync"))
        self.assertEqual(servers.Cards(self.server, w.url).etags(), {})

    def test_the_login_never_follows_a_redirect_to_another_host(self):
        login = servers.basic_login(self.server.user, self.server.password)
        cases = [
            # what, whether the host given asks for the login first, the login the host
            # redirected to passes on itself (else it asks for one), exit status
            ("redirected at once to a host that asks", False, None, 3),
            ("redirected after the login to a host that asks", True, None, 3),
            ("redirected after the login to a host that asks for none", True, login, 0),
        ]
        for what, challenge, passed, status in cases:
            with self.subTest(what):
                w = World(self.server)
                w.cards.put("a", card("Анна", "1"))
                book = path_of(w.url)
                other = self.proxy(login=passed)
                given = self.proxy(challenge=challenge,
                                   redirect=lambda path: (307, other.root + path))
                w.url = given.root + book
                r = w.sync()
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(any(login for _, _, login in given.logins), challenge)
                self.assertEqual([login for _, _, login in other.logins if login], [])
                if status:
                    self.assertIn("%s%s asks for the login" % (other.root, book), r.stderr)
                    self.assertIn("give that URL instead", r.stderr)
                else:
                    self.assertEqual(len(w.read_book()), 1)

    def test_an_unchanged_run_is_one_request(self):
        """The login goes with the first request to the origin that asked for
        it before; a password changed since is still refused."""
        w = World(self.server)
        w.cards.put("a", card("Анна", "1"))
        server = self.proxy()
        w.url = server.root + path_of(w.url)
        self.assertEqual(w.sync().returncode, 0)
        before = len(server.logins)
        r = w.sync()
        self.assertEqual(r.returncode, 0, r.stderr)
        asked = server.logins[before:]
        self.assertEqual(len(asked), 1, asked)
        self.assertTrue(asked[0][2])
        self.assertEqual(state_setting(w, "challenge"), server.root)
        w.set_password("changed")
        r = w.sync()
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn("refused the login", r.stderr)

    def test_the_login_is_never_sent_unasked_where_it_may_not_go(self):
        """After a run that logged in, the address book's host redirects to
        another port: the login, sent there first now, never follows, not
        even where a state names the other origin as one that asked."""
        for forged in (False, True):
            with self.subTest(forged=forged):
                w = World(self.server)
                w.cards.put("a", card("Анна", "1"))
                other = self.proxy()
                given = self.proxy()
                w.url = given.root + path_of(w.url)
                self.assertEqual(w.sync().returncode, 0)
                if forged:
                    self.add_challenge(w, other.root)
                given.redirect = lambda path: (307, other.root + path)
                before = len(given.logins)
                r = w.sync()
                self.assertEqual(r.returncode, 3, r.stderr)
                self.assertIn("%s%s asks for the login" % (other.root, path_of(w.url)), r.stderr)
                self.assertTrue(given.logins[before][2], "the login goes first where it went")
                self.assertEqual([login for _, _, login in other.logins if login], [])

    @staticmethod
    def add_challenge(w, origin):
        with open(w.book + ".sync", encoding="utf-8") as f:
            lines = f.readlines()
        at = [i for i, line in enumerate(lines) if line.startswith("token\t")][0] + 1
        lines.insert(at, "challenge\t%s\tRadicale - Password Required\n" % origin)
        with open(w.book + ".sync", "w", encoding="utf-8") as f:
            f.writelines(lines)

    def test_cards_larger_together_than_a_card_may_be_are_read(self):
        """A batch's reply is read card by card: 20 cards with photos pass the
        limit of one card (16 MiB) together, never alone."""
        w = World(self.server)
        for i in range(20):
            photo = base64.b64encode(os.urandom(800_000)).decode()
            folded = "\n ".join(photo[at:at + 74] for at in range(0, len(photo), 74))
            w.cards.put("p%02d" % i, card("Фото %02d" % i, str(i), extra="PHOTO;ENCODING=b:" + folded))
        r = w.sync()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(w.read_book()), 20)

    def test_an_address_book_home_on_another_host(self):
        w = World(self.server.login_as("galina"))  # its only address book
        w.cards.put("a", card("Анна", "1"))
        home = self.proxy()
        given = self.proxy(respell=lambda body: HOME_HREF.sub(rb"\1" + home.root.encode(), body))
        w.url = given.root + "/"
        for run in ("first", "second"):
            with self.subTest(run):
                before = given.requests()
                r = w.sync()
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(len(w.read_book()), 1)
        self.assertEqual(given.requests(), before, "the second run asks the home's host alone")
        self.assertTrue(any(login for _, _, login in home.logins))
        self.assertIn(home.root, state_setting(w, "collection"))

    def test_an_address_book_that_moved(self):
        cases = [
            # the redirect, whether the state keeps where it points, whether a run saw the
            # address book and its cards at the old URL before it moved
            (301, True, False),
            (307, False, False),
            (301, True, True),
        ]
        for status, kept, later in cases:
            with self.subTest(status=status, later=later):
                w = World(self.server)
                w.write_book([("Анна", "1"), ("Борис", "2"), ("Вера", "3")])
                book = path_of(w.url)
                moved = not later

                def old_to_new(path):
                    return book + path[len("/old/"):] if path.startswith("/old/") else path

                server = self.proxy(
                    redirect=lambda path: (status, server.root + old_to_new(path))
                    if moved and path.startswith("/old/") else None,
                    forward=old_to_new,
                    respell=lambda body: body if moved else body.replace(
                        book.encode(), b"/old/"))
                w.url = server.root + "/old/"
                if later:
                    self.assertEqual(w.sync().returncode, 0)
                    moved = True
                    self.rename_on_server(w, "Анна", "Аня")  # listed as changed
                first, second = w.sync(), w.sync()
                for r in (first, second):
                    self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(len(w.cards.etags()), 3)
                self.assertEqual(sorted(r[0] for r in w.read_book()),
                                 ["Аня" if later else "Анна", "Борис", "Вера"])
                self.assertEqual("moved for good to" in first.stderr, kept, first.stderr)
                self.assertNotIn("moved", second.stderr)
                self.assertEqual(state_setting(w, "collection"),
                                 server.root + (book if kept else "/old/"))

    def rename_on_server(self, w, name, new_name):
        href, text = [(h, t) for h, t in w.cards.by_href().items() if "FN:%s\r" % name in t][0]
        status, _ = self.server.request("PUT", self.server.root + href,
                                        text.replace(name, new_name).encode(),
                                        {"Content-Type": "text/vcard"})
        self.assertIn(status, (201, 204))

    def test_a_card_listed_in_another_spelling_is_the_same_card(self):
        w = World(self.server)
        w.cards.put("ivan@home", card("Иван", "1", uid="ivan"))
        respelled = False

        def respell(body):
            if not respelled:
                return body
            return body.replace(b"@home", b"%40home") if b"@home" in body else body.replace(
                b"%40home", b"@home")

        server = self.proxy(respell=respell)
        w.url = server.root + path_of(w.url)
        first = w.sync()
        respelled = True
        w.cards.put("ivan@home", card("Иван", "2", uid="ivan"))  # listed as changed
        second = w.sync()
        for r in (first, second):
            self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(w.read_book(), [("Иван", "2", "", "", "", "")])
        self.assertEqual(len(w.cards.etags()), 1)

    def proxy(self, **rules):
        p = Proxy(self.server.port, **rules)
        self.addCleanup(p.close)
        return p


class RadicaleAccess(Access, unittest.TestCase):
    make_server = servers.Radicale


class DAViCalAccess(Access, unittest.TestCase):
    make_server = servers.DAViCal


BOOK_REPLY = (b'<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><response>'
              b'<href>/card/</href><propstat><prop><resourcetype><collection/><C:addressbook/>'
              b'</resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat></response>'
              b'</multistatus>')
LISTING_REPLY = (b'<multistatus xmlns="DAV:"><response><href>/card/a.vcf</href><propstat><prop>'
                 b'<getetag>"1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat>'
                 b'</response><sync-token>t1</sync-token></multistatus>')


class Misbehaving(http.server.BaseHTTPRequestHandler):
    """A server on 127.0.0.1 that redirects without end, or answers with more
    than 64 MiB: a PROPFIND at /big/, or one card of them in an address book
    at /card/."""

    def do_PROPFIND(self):
        if self.path.startswith("/loop"):
            self.send_response(301)
            self.send_header("Location", "/loop%d/" % (int(self.path[5:-1] or 0) + 1))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/card"):
            return self.answer(BOOK_REPLY)
        self.answer(b" " * (1 << 20), 65, b"")

    def do_REPORT(self):
        if b"sync-collection" in self.rfile.read(int(self.headers["Content-Length"])):
            return self.answer(LISTING_REPLY)
        head = (b'<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><response>'
                b'<href>/card/a.vcf</href><propstat><prop><getetag>"1"</getetag><C:address-data>'
                b'BEGIN:VCARD\r\nNOTE:')
        self.answer(head + b"x" * ((1 << 20) - len(head)), 65,
                    b"\r\nEND:VCARD\r\n</C:address-data></prop><status>HTTP/1.1 200 OK</status>"
                    b"</propstat></response></multistatus>")

    def answer(self, chunk, times=1, tail=b""):
        """A 207 of `chunk` `times` over, then `tail`."""
        self.send_response(207)
        self.send_header("Content-Length", str(len(chunk) * times + len(tail)))
        self.end_headers()
        try:
            for _ in range(times):
                self.wfile.write(chunk)
            self.wfile.write(tail)
        except OSError:
            pass

    def log_message(self, *args):
        pass


class MisbehavingServer(unittest.TestCase):
    def test_endless_redirects_and_huge_replies_are_refused(self):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Misbehaving)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            for path, words in (("/loop/", "too many redirects"), ("/big/", "larger than 64 MiB"),
                                ("/card/", "larger than 16 MiB")):
                with self.subTest(path):
                    book = os.path.join(tempfile.mkdtemp(prefix="sync-"), "Mirvane.bin")
                    r = subprocess.run([world.TOOL, book, "http://127.0.0.1:%d%s" % (
                        server.server_address[1], path)], capture_output=True, text=True,
                        timeout=60, stdin=subprocess.DEVNULL)
                    self.assertEqual(r.returncode, 3)
                    self.assertIn(words, r.stderr)
        finally:
            server.shutdown()
            server.server_close()


class RadicaleOverTls(servers.WithServer, unittest.TestCase):
    make_server = functools.partial(servers.Radicale, tls=True)

    def test_the_certificate_is_trusted_only_with_ca_file(self):
        w = World(self.server)
        w.cards.put("a", card("Анна", "1"))
        cafile, self.server.cafile = self.server.cafile, None
        try:
            r = w.sync()
        finally:
            self.server.cafile = cafile
        self.assertEqual(r.returncode, 3)
        self.assertIn("cannot reach", r.stderr)
        r = w.sync()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(w.read_book()), 1)


if __name__ == "__main__":
    world.main()
