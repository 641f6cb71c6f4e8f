#!/usr/bin/env python3
"""Measures how many answers a second an automation peer that makes one call at a time gets from a
running client (started with VT_AUTOMATION=1). Each call is the first row of the call table with an
empty request, which the client refuses at once: what is timed is the main loop's pace in
answering, not the work of a call.

  automation-pace.py SOCKET [--seconds 5]

SOCKET is the path the client logged ("ZarnSocketServer: listening on '...'")."""
import argparse
import re
import socket
import struct
import sys
import time

FRAME_CALL = 1


def first_row_id(table_source):
    """The 16 bytes of the first row of the call table, read from its source."""
    with open(table_source) as f:
        for line in f:
            m = re.match(r'\s*\{\{((?:0x[0-9a-f]{2},?\s*){16})\}', line)
            if m:
                return bytes(int(b, 16) for b in re.findall(r'0x[0-9a-f]{2}', m.group(1)))
    sys.exit('no call row found in ' + table_source)


def read_frame(sock, pending):
    while True:
        if len(pending) >= 4:
            (length,) = struct.unpack('>I', pending[:4])
            if len(pending) >= 4 + length:
                frame, rest = pending[4:4 + length], pending[4 + length:]
                return struct.unpack('>I', frame[:4])[0], rest
        chunk = sock.recv(65536)
        if not chunk:
            sys.exit('the client closed the socket')
        pending += chunk


def main():
    here = __file__.rsplit('/', 1)[0]
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('socket')
    parser.add_argument('--seconds', type=float, default=5.0)
    parser.add_argument('--table', default=here + '/../client/testhook/ZarnStubTable.cpp')
    args = parser.parse_args()
    row = first_row_id(args.table)
    call = struct.pack('>II', 4 + 16, FRAME_CALL) + row
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(args.socket)
    pending = b''
    answers = 0
    start = time.monotonic()
    while time.monotonic() - start < args.seconds:
        sock.sendall(call)
        while True:
            kind, pending = read_frame(sock, pending)
            if kind == FRAME_CALL:
                break
        answers += 1
    elapsed = time.monotonic() - start
    print(f'{answers} answers in {elapsed:.1f} s: {answers / elapsed:.0f} a second')


if __name__ == '__main__':
    main()
