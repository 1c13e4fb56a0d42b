"""Debian's Radicale and Xandikos on 127.0.0.1, started and stopped by the
tests, and a small WebDAV client to look at them from outside."""

import base64
import os
import socket
import ssl
import subprocess
import tempfile
import time
import urllib.error
import urllib.request
import uuid

import vobject

MKCOL_BODY = (b'<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">'
              b"<D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/>"
              b"</D:resourcetype></D:prop></D:set></D:mkcol>")
ETAG_QUERY = b'<D:propfind xmlns:D="DAV:"><D:prop><D:getetag/></D:prop></D:propfind>'


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process):
    for _ in range(200):
        if process.poll() is not None:
            raise RuntimeError("the server ended at start")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("the server did not start")


class Server:
    """A started server; stop() ends it. `user`, `password` and `home`
    (where address books are made) describe its account."""

    scheme = "http"
    user = password = None
    cafile = None

    def __init__(self, command, port, folder):
        self.port = port
        self.folder = folder
        self.log = open(os.path.join(folder, "server.log"), "wb")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            wait_for_port(port, self.process)
        except Exception:
            self.stop()
            raise

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    @property
    def root(self):
        return "%s://127.0.0.1:%d" % (self.scheme, self.port)

    def request(self, method, url, body=None, headers=None):
        headers = dict(headers or {})
        if self.user:
            login = base64.b64encode(("%s:%s" % (self.user, self.password)).encode())
            headers["Authorization"] = "Basic " + login.decode()
        request = urllib.request.Request(url, data=body, method=method, headers=headers)
        context = ssl.create_default_context(cafile=self.cafile) if self.cafile else None
        try:
            with urllib.request.urlopen(request, context=context, timeout=30) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def new_book(self):
        """A new, empty address book; its URL."""
        url = "%s%s/" % (self.root + self.home, uuid.uuid4().hex[:12])
        status, _ = self.request("MKCOL", url, MKCOL_BODY, {"Content-Type": "application/xml"})
        assert status == 201, status
        return url


class Radicale(Server):
    home = "/anna/"
    user, password = "anna", "Secret 1"

    def __init__(self, tls=False):
        folder = tempfile.mkdtemp(prefix="radicale-")
        port = free_port()
        from passlib.apache import HtpasswdFile
        users = HtpasswdFile(os.path.join(folder, "users"), new=True, default_scheme="apr_md5_crypt")
        for name, password in (("anna", self.password), ("boris", "Secret 2")):
            users.set_password(name, password)
        users.save()
        config = [
            "[server]", "hosts = 127.0.0.1:%d" % port,
            "[auth]", "type = htpasswd", "htpasswd_filename = %s/users" % folder,
            "htpasswd_encryption = md5", "delay = 0.05",
            "[rights]", "type = owner_only",
            "[storage]", "filesystem_folder = %s/data" % folder,
            "[web]", "type = none",
        ]
        if tls:
            self.scheme = "https"
            self.cafile = make_certificate(folder)
            config[2:2] = ["ssl = True", "certificate = %s" % self.cafile,
                           "key = %s/key.pem" % folder]
        with open(os.path.join(folder, "config"), "w") as f:
            f.write("\n".join(config) + "\n")
        super().__init__(["radicale", "-C", os.path.join(folder, "config")], port, folder)


class Xandikos(Server):
    home = "/user/contacts/"

    def __init__(self):
        folder = tempfile.mkdtemp(prefix="xandikos-")
        port = free_port()
        super().__init__(["xandikos", "-d", folder + "/data", "-l", "127.0.0.1", "-p", str(port),
                          "--autocreate"], port, folder)


class WithServer:
    """Mixed into a test case: `make_server()` runs for all its tests."""

    make_server = None

    @classmethod
    def setUpClass(cls):
        cls.server = cls.make_server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1; the PEM file's path."""
    cert = os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                    "-keyout", os.path.join(folder, "key.pem"), "-out", cert],
                   check=True, capture_output=True)
    return cert


class Cards:
    """The cards of one address book, read and written from outside."""

    def __init__(self, server, url):
        self.server, self.url = server, url

    def put(self, uid, text):
        status, _ = self.server.request("PUT", self.url + uid + ".vcf", text.encode(),
                                        {"Content-Type": "text/vcard"})
        assert status in (201, 204), status

    def delete(self, uid):
        status, _ = self.server.request("DELETE", self.url + uid + ".vcf")
        assert status in (200, 204), status

    def etags(self):
        """href -> ETag of every card."""
        status, body = self.server.request("PROPFIND", self.url, ETAG_QUERY,
                                           {"Depth": "1", "Content-Type": "application/xml"})
        assert status == 207, status
        import xml.etree.ElementTree as ET
        found = {}
        for response in ET.fromstring(body).findall("{DAV:}response"):
            href = response.findtext("{DAV:}href")
            etag = response.findtext(".//{DAV:}getetag")
            if etag and not href.endswith("/"):
                found[href] = etag
        return found

    def text(self, href):
        status, body = self.server.request("GET", self.server.root + href)
        assert status == 200, status
        return body.decode()

    def by_href(self):
        """href -> text of every card."""
        return {href: self.text(href) for href in self.etags()}

    def texts(self):
        """The text of every card."""
        return list(self.by_href().values())

    def contacts(self):
        """Every card as (name, numbers by type, e-mails), sorted."""
        return sorted(summary(text) for text in self.texts())


def card(name, cell="", home="", email="", uid=None, extra=""):
    lines = ["BEGIN:VCARD", "VERSION:3.0", "UID:" + (uid or uuid.uuid4().hex), "FN:" + name,
             "N:%s;;;;" % name]
    if cell:
        lines.append("TEL;TYPE=CELL:" + cell)
    if home:
        lines.append("TEL;TYPE=HOME:" + home)
    if email:
        lines.append("EMAIL:" + email)
    lines += [line for line in extra.split("\n") if line] + ["END:VCARD", ""]
    return "\r\n".join(lines)


def summary(text):
    """A card's name, its numbers with their types and its e-mails."""
    v = vobject.readOne(text)
    numbers = tuple(sorted((",".join(sorted(t.lower() for t in tel.params.get("TYPE", []))),
                            tel.value) for tel in v.contents.get("tel", [])))
    emails = tuple(sorted(e.value for e in v.contents.get("email", [])))
    return (v.fn.value, numbers, emails)
