#!/usr/bin/env python3
"""Holds a shard still once its run has ended, with its outputs open and
uncommitted: a pseudo-terminal for its --trace that no one reads, so that the
trace's write blocks once the terminal's buffer is full.

Prints the terminal's name, then "held" when the first byte of the trace
arrives; then waits for one line on standard input: "drain" reads the rest,
so that the shard goes on; anything else closes the terminal, so that the
shard's write fails.
"""
import os
import pty
import sys

master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
os.read(master, 1)
# The shard has it open now; the end of the shard's is the end of the terminal.
os.close(slave)
print("held", flush=True)
if sys.stdin.readline().strip() == "drain":
    while True:
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
os.close(master)
