"""Debian's Radicale, Xandikos and DAViCal on 127.0.0.1, started and stopped
by the tests, and a small WebDAV client to look at them from outside."""

import base64
import copy
import glob
import os
import pwd
import shutil
import signal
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
CALENDAR_BODY = (b'<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">'
                 b"<D:set><D:prop><D:resourcetype><D:collection/><C:calendar/>"
                 b"</D:resourcetype></D:prop></D:set></D:mkcol>")
ETAG_QUERY = b'<D:propfind xmlns:D="DAV:"><D:prop><D:getetag/></D:prop></D:propfind>'

# The logins of the servers that have them.
ACCOUNTS = {"anna": "Secret 1", "boris": "Secret 2", "vera": "пароль-Ёжик", "galina": "Secret 4"}


def basic_login(user, password):
    """The Authorization header of a Basic login."""
    return "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode()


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


def end(process, sig=signal.SIGTERM):
    """Asks a started process to end, and at last makes it."""
    if process.poll() is None:
        process.send_signal(sig)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Server:
    """A started server; stop() ends it. `user`, `password` and `home`
    (where address books are made) describe its account."""

    scheme = "http"
    user = password = None
    cafile = None
    homes = None  # `home` for any user

    def __init__(self, command, port, folder, **popen):
        self.port = port
        self.folder = folder
        self.log = open(os.path.join(folder, "server.log"), "wb")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        **popen)
        try:
            wait_for_port(port, self.process)
        except Exception:
            self.stop()
            raise

    def stop(self):
        end(self.process)
        self.log.close()

    @property
    def root(self):
        return "%s://127.0.0.1:%d" % (self.scheme, self.port)

    @property
    def home(self):
        return self.homes.format(user=self.user)

    def login_as(self, user):
        """The same server as another of its accounts sees it."""
        other = copy.copy(self)
        other.user, other.password = user, ACCOUNTS[user]
        return other

    def request(self, method, url, body=None, headers=None):
        headers = dict(headers or {})
        if self.user:
            headers["Authorization"] = basic_login(self.user, self.password)
        request = urllib.request.Request(url, data=body, method=method, headers=headers)
        context = ssl.create_default_context(cafile=self.cafile) if self.cafile else None
        try:
            with urllib.request.urlopen(request, context=context, timeout=30) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def new_book(self):
        """A new, empty address book; its URL."""
        return self.new_collection(MKCOL_BODY)

    def calendar(self):
        """A calendar of the account; its URL."""
        return self.new_collection(CALENDAR_BODY)

    def new_collection(self, mkcol):
        url = "%s%s/" % (self.root + self.home, uuid.uuid4().hex[:12])
        status, _ = self.request("MKCOL", url, mkcol, {"Content-Type": "application/xml"})
        assert status == 201, status
        return url


class Radicale(Server):
    homes = "/{user}/"
    user, password = "anna", ACCOUNTS["anna"]

    def __init__(self, tls=False):
        folder = tempfile.mkdtemp(prefix="radicale-")
        port = free_port()
        from passlib.apache import HtpasswdFile
        users = HtpasswdFile(os.path.join(folder, "users"), new=True, default_scheme="apr_md5_crypt")
        for name, password in ACCOUNTS.items():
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
    homes = "/user/contacts/"

    def __init__(self):
        folder = tempfile.mkdtemp(prefix="xandikos-")
        port = free_port()
        super().__init__(["xandikos", "-d", folder + "/data", "-l", "127.0.0.1", "-p", str(port),
                          "--autocreate"], port, folder)


# Each account as DAViCal's admin page makes it: the user, its principal and
# the home calendar. The page's home address book is left out, so that the
# address books a test makes are the account's only ones.
DAVICAL_ACCOUNT = """
INSERT INTO usr (username, password, fullname) VALUES ('{user}', '**{password}', '{user}');
INSERT INTO principal (type_id, user_no, displayname, default_privileges)
  SELECT 1, user_no, fullname, 0::BIT(24) FROM usr WHERE username = '{user}';
INSERT INTO collection (user_no, parent_container, dav_name, dav_etag, dav_displayname,
                        is_calendar, is_addressbook, created, modified, resourcetypes)
  SELECT user_no, '/{user}/', '/{user}/calendar/', '-1', fullname || ' calendar', TRUE, FALSE,
         current_timestamp, current_timestamp,
         '<DAV::collection/><urn:ietf:params:xml:ns:caldav:calendar/>'
  FROM usr WHERE username = '{user}';
"""

DAVICAL_APACHE = """
LoadModule mpm_prefork_module /usr/lib/apache2/modules/mod_mpm_prefork.so
LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so
LoadModule alias_module /usr/lib/apache2/modules/mod_alias.so
LoadModule rewrite_module /usr/lib/apache2/modules/mod_rewrite.so
LoadModule php_module /usr/lib/apache2/modules/libphp8.2.so
ServerName 127.0.0.1
Listen 127.0.0.1:{port}
User www-data
Group www-data
PidFile {folder}/apache.pid
DefaultRuntimeDir {folder}
ErrorLog {folder}/error.log
StartServers 2
MinSpareServers 1
MaxSpareServers 4
Alias /davical /usr/share/davical/htdocs
<Directory /usr/share/davical/htdocs>
  Require all granted
  AllowOverride None
  <FilesMatch "\\.php$">
    SetHandler application/x-httpd-php
  </FilesMatch>
</Directory>
RewriteEngine On
RewriteRule ^/\\.well-known/(.*)$ /davical/caldav.php/.well-known/$1 [NC,PT]
"""


class Postgres:
    """A PostgreSQL of its own in `folder`, reached through a socket there
    only; run() and the server itself run as the `postgres` user."""

    port = 5432  # names the socket only

    def __init__(self, folder):
        self.folder = folder
        self.data = os.path.join(folder, "db")
        self.bin = sorted(glob.glob("/usr/lib/postgresql/*/bin"),
                          key=lambda p: int(p.split("/")[-2]))[-1]
        self.env = dict(os.environ, PGHOST=folder, PGPORT=str(self.port))
        self.tools = dict(self.env, PGUSER="postgres", PATH=self.bin + ":" + os.environ["PATH"])
        # root may not run PostgreSQL; the folder becomes the postgres user's.
        self.as_owner = {}
        if os.geteuid() == 0:
            owner = pwd.getpwnam("postgres")
            os.chown(folder, owner.pw_uid, owner.pw_gid)
            self.as_owner = dict(user=owner.pw_uid, group=owner.pw_gid, extra_groups=[])
        self.run(["initdb", "-D", self.data, "-U", "postgres", "-A", "trust",
                  "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"])
        self.log = open(os.path.join(folder, "postgres.log"), "wb")
        self.process = subprocess.Popen(
            [self.bin + "/postgres", "-D", self.data, "-k", folder, "-p", str(self.port),
             "-c", "listen_addresses=", "-c", "fsync=off"],
            stdout=self.log, stderr=subprocess.STDOUT, cwd=folder, **self.as_owner)
        try:
            self.wait_until_ready()
        except Exception:
            self.stop()
            raise

    def wait_until_ready(self):
        # PostgreSQL says so in its pid file once it takes connections.
        for _ in range(400):
            if self.process.poll() is not None:
                raise RuntimeError("PostgreSQL ended at start")
            try:
                with open(os.path.join(self.data, "postmaster.pid")) as f:
                    if f.read().split("\n")[7:8] == ["ready   "]:
                        return
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise RuntimeError("PostgreSQL did not start")

    def run(self, command, stdin=None):
        subprocess.run(command, input=stdin, env=self.tools, cwd=self.folder, check=True,
                       capture_output=True, **self.as_owner)

    def stop(self):
        end(self.process, signal.SIGINT)  # a fast shutdown: no waiting for clients
        self.log.close()
        shutil.rmtree(self.data, ignore_errors=True)


class DAViCal(Server):
    homes = "/davical/caldav.php/{user}/"
    user, password = "anna", ACCOUNTS["anna"]

    def __init__(self):
        folder = tempfile.mkdtemp(prefix="davical-")
        os.chmod(folder, 0o755)  # Apache's children reach the database's socket in it
        self.database = Postgres(folder)
        try:
            self.database.run(["/usr/share/davical/dba/create-database.sh", "davical",
                               uuid.uuid4().hex])
            accounts = "".join(DAVICAL_ACCOUNT.format(user=name, password=password)
                               for name, password in ACCOUNTS.items())
            self.database.run(["psql", "-qX", "-v", "ON_ERROR_STOP=1", "davical"],
                              accounts.encode())
            port = free_port()
            config = os.path.join(folder, "apache.conf")
            with open(config, "w") as f:
                f.write(DAVICAL_APACHE.format(port=port, folder=folder))
        except Exception:
            self.database.stop()
            raise
        # Apache signals its whole process group when it stops.
        super().__init__(["apache2", "-f", config, "-DFOREGROUND"], port, folder,
                         env=self.database.env, start_new_session=True)

    def stop(self):
        super().stop()
        self.database.stop()

    def calendar(self):
        return self.root + self.home + "calendar/"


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

    def by_name(self):
        """name -> text of every card."""
        return {vobject.readOne(text).fn.value: text for text in self.texts()}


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


def uid_of(text):
    return vobject.readOne(text).uid.value


def summary(text):
    """A card's name, its numbers with their types and its e-mails."""
    v = vobject.readOne(text)
    numbers = tuple(sorted((",".join(sorted(t.lower() for t in tel.params.get("TYPE", []))),
                            tel.value) for tel in v.contents.get("tel", [])))
    emails = tuple(sorted(e.value for e in v.contents.get("email", [])))
    return (v.fn.value, numbers, emails)
