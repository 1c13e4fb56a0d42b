"""An HTTP server on 127.0.0.1 in front of a real one, as the hosts of a
service that spreads over several: it passes each request on and its answer
back, and may instead ask for a login itself, redirect, answer as a server
that needs no login, or respell what it passes back. It logs the login each
request carried, so that a test sees where the login went."""

import http.client
import http.server
import threading

# Headers of one connection, not passed on; and Accept-Encoding, so that
# what passes back is plain text to respell.
NOT_PASSED = {"connection", "keep-alive", "transfer-encoding", "content-length", "accept-encoding"}


class Proxy:
    """`redirect(path)` gives (status, URL) to send the client elsewhere, or
    None; `forward(path)` the path passed on; `respell(body)` the body passed
    back; `login`, an Authorization header, goes on to the server in
    place of the client's; `challenge` makes the proxy ask every request
    without a login for one."""

    def __init__(self, target_port, redirect=None, forward=None, respell=None, login=None,
                 challenge=False):
        self.target_port = target_port
        self.redirect = redirect
        self.forward = forward or (lambda path: path)
        self.respell = respell
        self.login = login
        self.challenge = challenge
        self.logins = []  # (method, path, the client's Authorization or None)
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def __getattr__(self, name):
                if name.startswith("do_"):  # every method, WebDAV's too
                    return lambda: proxy._serve(self)
                raise AttributeError(name)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        self.root = "http://127.0.0.1:%d" % self.port
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    def requests(self):
        return len(self.logins)

    def _serve(self, handler):
        body = handler.rfile.read(int(handler.headers.get("Content-Length") or 0))
        login = handler.headers.get("Authorization")
        self.logins.append((handler.command, handler.path, login))
        if self.challenge and not login:
            return self._answer(handler, 401, [("WWW-Authenticate", 'Basic realm="gate"')])
        moved = self.redirect and self.redirect(handler.path)
        if moved:
            return self._answer(handler, moved[0], [("Location", moved[1])])
        headers = {k: v for k, v in handler.headers.items() if k.lower() not in NOT_PASSED}
        if self.login:
            headers["Authorization"] = self.login
        upstream = http.client.HTTPConnection("127.0.0.1", self.target_port, timeout=60)
        try:
            upstream.request(handler.command, self.forward(handler.path), body, headers)
            reply = upstream.getresponse()
            data = reply.read()
            if self.respell:
                data = self.respell(data)
            self._answer(handler, reply.status,
                         [(k, v) for k, v in reply.getheaders() if k.lower() not in NOT_PASSED],
                         data)
        finally:
            upstream.close()

    @staticmethod
    def _answer(handler, status, headers, data=b""):
        handler.send_response_only(status)
        for name, value in headers:
            handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(data)))
        handler.end_headers()
        handler.wfile.write(data)
