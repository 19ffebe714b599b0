#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A relay between X clients and a real X server, for the harness.

xrelay.py SERVER_SOCKET LISTEN_SOCKET mute
    passes each client's set-up request and the server's reply to it, and then
    reads and answers nothing: a server that took the handshake and hung.
xrelay.py SERVER_SOCKET LISTEN_SOCKET delay MS
    passes everything, each chunk MS later in each direction and in order,
    the descriptors clients and server pass along with it included (Qt's
    shared memory): a server over a slow link.

It says "ready" once it listens, and ends when its parent kills it.
"""
import array
import os
import queue
import socket
import struct
import sys
import threading
import time

server_path, listen_path, mode = sys.argv[1], sys.argv[2], sys.argv[3]
delay = float(sys.argv[4]) / 1000 if mode == "delay" else 0.0
FDS = socket.CMSG_SPACE(16 * array.array("i").itemsize)


def exact(peer, count):
    data = b""
    while len(data) < count:
        more = peer.recv(count - len(data))
        if not more:
            raise EOFError
        data += more
    return data


def mute(client, server):
    head = exact(client, 12)
    order = "<" if head[:1] == b"l" else ">"
    name, data = struct.unpack(order + "HH", head[6:10])
    server.sendall(head + exact(client, (name + 3) // 4 * 4 + (data + 3) // 4 * 4))
    reply = exact(server, 8)
    client.sendall(reply + exact(server, struct.unpack(order + "H", reply[6:8])[0] * 4))
    while client.recv(4096):
        pass


def later(source, target):
    """One direction: each chunk, with its descriptors, sent on `delay` after
    it came. The wait is the slowness the relay is there for."""
    chunks = queue.Queue()

    def read():
        while True:
            try:
                data, extra, _, _ = source.recvmsg(65536, FDS)
            except OSError:
                data, extra = b"", []
            fds = array.array("i")
            for level, kind, payload in extra:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds.frombytes(payload[: len(payload) - len(payload) % fds.itemsize])
            chunks.put((time.monotonic() + delay, data, fds))
            if not data:
                return

    threading.Thread(target=read, daemon=True).start()
    while True:
        due, data, fds = chunks.get()
        time.sleep(max(0.0, due - time.monotonic()))
        if not data:
            target.shutdown(socket.SHUT_WR)
            return
        extra = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, fds)] if fds else []
        sent = target.sendmsg([data], extra)
        target.sendall(data[sent:])
        for fd in fds:
            os.close(fd)


def serve(client):
    server = socket.socket(socket.AF_UNIX)
    try:
        server.connect(server_path)
        if mode == "mute":
            mute(client, server)
        else:
            back = threading.Thread(target=later, args=(server, client), daemon=True)
            back.start()
            later(client, server)
            back.join()
    except (OSError, EOFError):
        pass
    finally:
        client.close()
        server.close()


listener = socket.socket(socket.AF_UNIX)
listener.bind(listen_path)
os.chmod(listen_path, 0o777)
listener.listen(16)
print("ready", flush=True)
while True:
    threading.Thread(target=serve, args=(listener.accept()[0],), daemon=True).start()
