"""A relay between one Wayland client and the compositor that can hand the
client an event of the compositor's own.

Weston's headless back end has no seat, so nothing can click the close
button that Qt draws in its title bar; what reaches a program when a user
closes its window is the compositor's xdg_toplevel.close event, and the
relay delivers exactly that. Everything else passes unchanged, file
descriptors included.

The wire format: each message is the object id and a word holding the
message's size in bytes (high 16 bits) and its opcode, both in the host's
byte order, then the arguments.
"""

import array
import os
import select
import socket
import struct
import threading

HEADER = struct.Struct("=II")
XDG_TOPLEVEL_CLOSE = 1  # xdg_toplevel's event opcodes: configure 0, close 1
CHUNK = 65536
MAX_FDS = 255  # libwayland passes at most 28 with one message


def receive(sock):
    """Bytes and file descriptors that have arrived on sock."""
    fds = array.array("i")
    data, ancillary, _, _ = sock.recvmsg(CHUNK, socket.CMSG_SPACE(MAX_FDS * fds.itemsize),
                                         socket.MSG_CMSG_CLOEXEC)
    for level, kind, payload in ancillary:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
    return data, list(fds)


def send(sock, data, fds):
    """Sends data with fds alongside its first byte, then closes our copies."""
    try:
        sent = sock.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS,
                                      array.array("i", fds))] if fds else [])
        sock.sendall(data[sent:])
    finally:
        for fd in fds:
            os.close(fd)


class Relay:
    """Listens at path for one client and carries its connection to the
    compositor at compositor_path, in a thread of its own."""

    def __init__(self, compositor_path, path):
        self.compositor_path = compositor_path
        self.path = path
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(1)
        self.client = None
        self.lock = threading.Lock()  # one writer at a time towards the client
        self.stopping, self.wake = os.pipe()
        self.thread = threading.Thread(target=self.carry, daemon=True)
        self.thread.start()

    def close_toplevel(self, toplevel):
        """Hands the client xdg_toplevel.close for its object toplevel."""
        with self.lock:
            self.client.sendall(HEADER.pack(toplevel, HEADER.size << 16 | XDG_TOPLEVEL_CLOSE))

    def stop(self):
        os.write(self.wake, b"x")
        self.thread.join()
        for fd in (self.stopping, self.wake):
            os.close(fd)
        self.listener.close()
        os.unlink(self.path)

    def carry(self):
        if self.listener not in select.select([self.listener, self.stopping], [], [])[0]:
            return
        client, _ = self.listener.accept()
        compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        compositor.connect(self.compositor_path)
        self.client = client
        # Events go on to the client whole, so that an event of the relay's
        # own never lands inside one of the compositor's.
        events, event_fds = b"", []
        try:
            while True:
                ready = select.select([client, compositor, self.stopping], [], [])[0]
                if self.stopping in ready:
                    return
                if client in ready:
                    data, fds = receive(client)
                    if not data:
                        return
                    send(compositor, data, fds)
                if compositor in ready:
                    data, fds = receive(compositor)
                    if not data:
                        return
                    events += data
                    event_fds += fds
                    whole = 0
                    while len(events) - whole >= HEADER.size:
                        size = HEADER.unpack_from(events, whole)[1] >> 16
                        if len(events) - whole < size:
                            break
                        whole += size
                    if whole:
                        with self.lock:
                            send(client, events[:whole], event_fds)
                        events, event_fds = events[whole:], []
        finally:
            client.close()
            compositor.close()
