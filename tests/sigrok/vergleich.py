#!/usr/bin/env python3
# Decodes each recording twice, with `linkwart-monitor --decode` and with
# sigrok-cli and this project's sigrok decoder, and fails unless both give
# the same frames: start (to 2 µs, sigrok counts whole samples), destination,
# source, character, check value and whether the frame is intact; damaged
# frames only where they lie (within half a frame). A case
# may also ask for a number of damaged frames, so that a comparison of two
# empty lists cannot pass.
#
# Usage: vergleich.py MONITOR DECODER_FOLDER RECORDING[:DAMAGED] ...
import re
import subprocess
import sys

BAUD = 100
KHZ = 1000  # sigrok reads the nanosecond files downsampled to 1 MHz


def monitor_frames(monitor, vcd):
    out = subprocess.run([monitor, '--decode', vcd, '--baud', str(BAUD)], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    assert out[0] == 'zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt', out[0]
    frames = []
    for line in out[1:]:
        ms, dest, src, char, check, intact = line.split(',')
        frames.append((round(float(ms) * 1000), int(dest), int(src), int(char), int(check), intact == '1'))
    return frames


def sigrok_frames(decoders, vcd):
    env = {'SIGROKDECODE_DIR': decoders, 'PATH': '/usr/bin:/bin', 'LC_ALL': 'C.UTF-8', 'PYTHONDONTWRITEBYTECODE': '1'}
    out = subprocess.run(['sigrok-cli', '-I', 'vcd:downsample=%d' % KHZ, '-i', vcd, '-P',
                          'linkwart3:baud=%d' % BAUD, '-A', 'linkwart3=start:ziel:quelle:zeichen:pruefsumme:rahmen',
                          '--protocol-decoder-samplenum'], check=True, capture_output=True, text=True, env=env)
    if out.stderr.strip():
        sys.exit('sigrok-cli meldet: ' + out.stderr)
    frames, fields = [], {}
    for line in out.stdout.splitlines():
        m = re.match(r'(\d+)-(\d+) linkwart3-1: (.*)$', line)
        if not m:
            sys.exit('unerwartete Zeile von sigrok-cli: ' + line)
        ss, text = int(m.group(1)), m.group(3)
        if text == 'Start':
            fields = {'start': ss}
        elif ': ' in text:
            name, value = text.split(': ', 1)
            fields[name] = int(re.search(r'(\d+)\)?$', value).group(1))
        else:
            frames.append((fields['start'], fields['Ziel'], fields['Quelle'], fields['Zeichen'],
                           fields['Prüfsumme'], text.endswith(', intakt')))
    return frames


def same(a, b):
    '''The same frame: an intact one to the field; a damaged one only where
    it lies, within half a frame (in a collision each decoder may read the
    damage from another start: neither is the frame that was sent).'''
    if a[5] or b[5]:
        return abs(a[0] - b[0]) <= 2 and a[1:] == b[1:]
    return abs(a[0] - b[0]) <= 12 * 1000 * 1000 // BAUD


def main():
    monitor, decoders, cases = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = False
    for case in cases:
        vcd, _, damaged = case.partition(':')
        mine, theirs = monitor_frames(monitor, vcd), sigrok_frames(decoders, vcd)
        if len(mine) != len(theirs) or not all(same(a, b) for a, b in zip(mine, theirs)):
            failed = True
            print('%s: die Rahmen weichen ab\n  --decode: %s\n  sigrok:   %s' % (vcd, mine, theirs))
        elif damaged and sum(1 for f in mine if not f[5]) != int(damaged):
            failed = True
            print('%s: %d beschädigte Rahmen erwartet: %s' % (vcd, int(damaged), mine))
        else:
            print('%s: %d Rahmen gleich, %d beschädigt' % (vcd, len(mine), sum(1 for f in mine if not f[5])))
    sys.exit(1 if failed else 0)


main()
