##
## Linkwart 3 frames for libsigrokdecode (PulseView, sigrok-cli).
##
## Copyright (C) 2026 The Linkwart 3 developers
## SPDX-License-Identifier: MIT
##

'''
Linkwart 3 sends short texts over a line that a PC drives in software: it
switches the RTS output of its serial port, and every receiver samples CTS.
Each character travels in a timed frame: a start bit of 1, then destination
(4 bits), source (4), character (8) and a 4-bit check value, heaviest bit
first, then three bit times of 0. The line rests at 0.

This decoder shows the frames of such a line with their fields, and frames
whose check value or gap is wrong with the reason. Set the rate the stations
use ("baud"); the bit time is 1000 / rate milliseconds, rounded.
'''

from .pd import Decoder
