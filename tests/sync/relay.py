"""A loopback relay between mirvane-sync and a server that logs each HTTP
request's method and path, may rewrite a request's body and, from the Nth
request on, drops the connection and every later one, as a network that fails
half-way through a run."""

import socket
import threading


def read_request(conn, buffer):
    """One request's bytes and what follows it, or None at the end."""
    while b"\r\n\r\n" not in buffer:
        data = conn.recv(65536)
        if not data:
            return None, b""
        buffer += data
    head, _, rest = buffer.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(rest) < length:
        data = conn.recv(65536)
        if not data:
            return None, b""
        rest += data
    return head + b"\r\n\r\n" + rest[:length], rest[length:]


def rewritten(request, rewrite):
    """The request with its body rewritten and its length told anew."""
    head, _, body = request.partition(b"\r\n\r\n")
    new = rewrite(body)
    if new == body:
        return request
    lines = [line for line in head.split(b"\r\n")
             if line.partition(b":")[0].strip().lower() != b"content-length"]
    return b"\r\n".join(lines + [b"Content-Length: %d" % len(new)]) + b"\r\n\r\n" + new


class Relay:
    def __init__(self, target_port, cut_at=None):
        self.target_port = target_port
        self.cut_at = cut_at
        self.before = None  # called with each request's method before it is passed on
        self.no_sync_reports = False  # answer sync-collection as a server without it
        self.rewrite = None  # called with each request's body, returns the body to pass on
        self.methods = []
        self.paths = []
        self.lock = threading.Lock()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self.listener.close()

    def _cut(self):
        with self.lock:
            return self.cut_at is not None and len(self.methods) + 1 >= self.cut_at

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        upstream = None
        try:
            if self._cut():
                return
            upstream = socket.create_connection(("127.0.0.1", self.target_port))
            threading.Thread(target=self._copy, args=(upstream, client), daemon=True).start()
            buffer = b""
            while True:
                request, buffer = read_request(client, buffer)
                if request is None:
                    return
                if self._cut():
                    self.cut_at = 0  # every later request too
                    return
                method, path = request.split(b" ", 2)[:2]
                method = method.decode()
                with self.lock:
                    self.methods.append(method)
                    self.paths.append(path.decode())
                if self.before:
                    self.before(method)
                if self.no_sync_reports and b"sync-collection" in request:
                    client.sendall(b"HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\n\r\n")
                    continue
                if self.rewrite:
                    request = rewritten(request, self.rewrite)
                upstream.sendall(request)
        except OSError:
            pass
        finally:
            for s in (client, upstream):
                if s:
                    try:
                        s.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                    s.close()

    @staticmethod
    def _copy(source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
