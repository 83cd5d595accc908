#!/usr/bin/env python3
"""What an X client sends its server while it starts: the requests, the
round trips and the bytes, up to its first window mapped and painted.

Starts an Xvfb of its own (of the given depth, through the end-to-end
driver's session, driver/), and a small proxy on a display number of its
own in front of it, which passes every byte on and reads the client's
requests and the server's answers as they go. The client runs with DISPLAY
set to the proxy. Counting stops once the client
has mapped a window, has put at least that window's area in images (for a
program that paints with images: --images), and has then sent nothing for
a moment; the client is then ended.

A round trip is a wait for the server: the connection's set-up, and each
reply, error or event that answers requests sent since the last one the
client received (replies to requests sent together, as XInternAtoms sends
them, are one).

With --max-round-trips or --max-bytes it checks the figures and exits 1
where one is over; it prints one line of figures in any case.

Standard library and the driver's package only; needs Xvfb.
"""

import argparse
import os
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# The driver's modules are read from here, not compiled into the source tree.
sys.dont_write_bytecode = True
from driver.common import CheckFailed
from driver.session import Session

QUIET = 0.3
DEADLINE = 20.0
X_MAP_WINDOW = 8
X_CREATE_WINDOW = 1
X_PUT_IMAGE = 72
REPLY = 1
GENERIC_EVENT = 35


class Traffic:
    """The client's requests and the server's answers, read as they pass."""

    def __init__(self):
        self.to_server = b""
        self.to_client = b""
        self.setup_sent = False
        self.setup_answered = False
        self.order = "<"
        self.requests = 0
        self.bytes = 0
        self.round_trips = 0
        self.image_pixels = 0
        self.window_pixels = 0
        self.mapped = False
        self.sent_since_answer = False

    def client_sent(self, data):
        self.bytes += len(data)
        self.to_server += data
        self.sent_since_answer = True
        while True:
            if not self.setup_sent:
                if len(self.to_server) < 12:
                    return
                self.order = "<" if self.to_server[0:1] == b"l" else ">"
                name, data_length = struct.unpack(self.order + "HH", self.to_server[6:10])
                size = 12 + (name + 3) // 4 * 4 + (data_length + 3) // 4 * 4
                if len(self.to_server) < size:
                    return
                self.to_server = self.to_server[size:]
                self.setup_sent = True
                continue
            if len(self.to_server) < 4:
                return
            opcode = self.to_server[0]
            (length,) = struct.unpack(self.order + "H", self.to_server[2:4])
            header = 4
            if length == 0:
                # BIG-REQUESTS: the length follows in 32 bits.
                if len(self.to_server) < 8:
                    return
                (length,) = struct.unpack(self.order + "I", self.to_server[4:8])
                header = 8
            size = length * 4
            if len(self.to_server) < size:
                return
            request = self.to_server[:size]
            self.to_server = self.to_server[size:]
            self.requests += 1
            self.read_request(opcode, request, header)

    def read_request(self, opcode, request, header):
        body = request[header:]
        if opcode == X_MAP_WINDOW:
            self.mapped = True
        elif opcode == X_CREATE_WINDOW and self.window_pixels == 0 and len(body) >= 16:
            width, height = struct.unpack(self.order + "HH", body[12:16])
            self.window_pixels = width * height
        elif opcode == X_PUT_IMAGE and len(body) >= 16:
            width, height = struct.unpack(self.order + "HH", body[8:12])
            self.image_pixels += width * height

    def server_sent(self, data):
        self.to_client += data
        while True:
            if not self.setup_answered:
                if len(self.to_client) < 8:
                    return
                (length,) = struct.unpack(self.order + "H", self.to_client[6:8])
                size = 8 + length * 4
                if len(self.to_client) < size:
                    return
                self.to_client = self.to_client[size:]
                self.setup_answered = True
                self.round_trips += 1
                self.sent_since_answer = False
                continue
            if len(self.to_client) < 32:
                return
            kind = self.to_client[0] & 0x7F
            size = 32
            if kind in (REPLY, GENERIC_EVENT):
                (length,) = struct.unpack(self.order + "I", self.to_client[4:8])
                size += length * 4
            if len(self.to_client) < size:
                return
            self.to_client = self.to_client[size:]
            # A reply (or error) to what was sent since the last one is a
            # wait; events alone are not.
            if kind in (0, REPLY) and self.sent_since_answer:
                self.round_trips += 1
                self.sent_since_answer = False


def listen_on_free_display():
    """A listening socket of a display number nobody uses, and the number."""
    for number in range(4321, 4421):
        path = f"/tmp/.X11-unix/X{number}"
        if os.path.exists(path) or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(path)
        except OSError:
            listener.close()
            continue
        listener.listen(1)
        return listener, number, path
    raise RuntimeError("no free display number for the proxy")


def measure(argv, server_number, images):
    """Runs the client through the proxy; its Traffic once it has started."""
    listener, number, path = listen_on_free_display()
    env = dict(os.environ, DISPLAY=f":{number}")
    env.pop("XAUTHORITY", None)
    client = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    traffic = Traffic()
    try:
        end = time.monotonic() + DEADLINE
        if not select.select([listener], [], [], DEADLINE)[0]:
            raise RuntimeError("the client did not connect")
        near, _ = listener.accept()
        far = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        far.connect(f"/tmp/.X11-unix/X{server_number}")
        last_sent = time.monotonic()
        while time.monotonic() < end:
            started = traffic.mapped and (not images or
                                          traffic.image_pixels >= traffic.window_pixels > 0)
            if started and time.monotonic() - last_sent >= QUIET:
                return traffic
            ready, _, _ = select.select([near, far], [], [], 0.05)
            for sock in ready:
                data = sock.recv(1 << 16)
                if not data:
                    raise RuntimeError("the connection ended before the window showed")
                if sock is near:
                    traffic.client_sent(data)
                    far.sendall(data)
                    last_sent = time.monotonic()
                else:
                    traffic.server_sent(data)
                    near.sendall(data)
        raise RuntimeError("the client's window did not show in time")
    finally:
        if client.poll() is None:
            client.send_signal(signal.SIGTERM)
        try:
            client.wait(timeout=5)
        except subprocess.TimeoutExpired:
            client.kill()
            client.wait()
        listener.close()
        os.unlink(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--depth", type=int, default=24, help="the server's depth")
    parser.add_argument("--images", action="store_true",
                        help="the client paints its window with images: wait for them")
    parser.add_argument("--max-round-trips", type=int)
    parser.add_argument("--max-bytes", type=int)
    parser.add_argument("--label", default=None)
    parser.add_argument("client", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    argv = args.client[1:] if args.client[:1] == ["--"] else args.client
    if not argv:
        parser.error("no client to run")
    label = args.label or os.path.basename(argv[0])
    with tempfile.TemporaryDirectory(prefix="odej-x-traffic-") as workdir:
        session = Session(False, workdir, depth=args.depth)
        try:
            session.open()
            traffic = measure(argv, int(session.display[1:]), args.images)
        except (CheckFailed, RuntimeError) as error:
            print(f"FAIL {label}: {error}")
            return 1
        finally:
            session.close()
    print(f"{label}: {traffic.requests} requests, {traffic.round_trips} round trips, "
          f"{traffic.bytes} bytes")
    failed = False
    if args.max_round_trips is not None and traffic.round_trips > args.max_round_trips:
        print(f"FAIL {label}: {traffic.round_trips} round trips, more than "
              f"{args.max_round_trips}")
        failed = True
    if args.max_bytes is not None and traffic.bytes > args.max_bytes:
        print(f"FAIL {label}: {traffic.bytes} bytes, more than {args.max_bytes}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
