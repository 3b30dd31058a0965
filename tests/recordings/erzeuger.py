#!/usr/bin/env python3
'''Recordings of a Linkwart 3 line, written from the frame format alone.

A frame is a start bit of 1, the destination (4 bits), the source (4), the
character (8) and a check value (4), each heaviest bit first, then three bit
times of 0. The check value is the remainder of the 16-bit word
destination<<12 | source<<8 | character, followed by four zero bits, divided
by x^4 + x + 1. A sender sleeps one bit time per bit and starts its next
frame 24 bit times after the last one.

The files are VCD in the line monitor's own form (nanoseconds, the variable
`leitung`, `$comment Baud N`). Beside each goes the list of frames that were
sent (NAME.rahmen.csv), with whether each is whole in the file, so that a
test can judge what a decoder shows without asking any decoder.

Nothing here reads or imports a decoder of this project: what a frame is
must not be learnt from the code under test.

Usage as a program (a quick recording by hand):
  erzeuger.py OUT.vcd --baud 100 --text 'Hallo' [--ziel 3 --quelle 3]
              [--ab MS] [--bis MS] [--puls MS:BREITE_MS ...]
'''

import argparse
import csv
import random

NS_PRO_MS = 1_000_000
VORLAUF_BITS = 10      # rest before a text, in bit times
RAHMEN_BITS = 24       # start bit, 20 frame bits, gap of 3
PAUSE_BITS = 3
PROSA = ('Linkwart 3 verbindet PCs über eine eigene Leitung. Jeder Rahmen trägt ein Zeichen, '
         'Ziel, Quelle und eine Prüfsumme.')


def pruefsumme(wort):
    '''The 4-bit check value of a 16-bit word: x^4 + x + 1, heaviest bit
    first, starting from 0.'''
    rest = 0
    for i in range(15, -1, -1):
        oben = ((rest >> 3) & 1) ^ ((wort >> i) & 1)
        rest = (rest << 1) & 0xF
        if oben:
            rest ^= 0x3  # x + 1; the x^4 term left the register
    return rest


def rahmenbits(ziel, quelle, zeichen):
    '''The 24 levels of one frame, start bit to the last bit of the gap.'''
    wort = (ziel & 0xF) << 12 | (quelle & 0xF) << 8 | (zeichen & 0xFF)
    feld = wort << 4 | pruefsumme(wort)
    return [1] + [(feld >> i) & 1 for i in range(19, -1, -1)] + [0] * PAUSE_BITS


class Rahmen:
    '''One frame as it was sent: its start, its end (the end of its gap) and
    its fields; times in nanoseconds of the line.'''

    def __init__(self, start, ende, ziel, quelle, zeichen):
        self.start, self.ende = start, ende
        self.ziel, self.quelle, self.zeichen = ziel, quelle, zeichen


class Sender:
    '''One station putting a text on the line.

    bitzeit: the nominal bit time in ns; takt: the factor its own clock runs
    at (0.97 ... 1.03), which stretches every bit; pause: the bit times from
    the end of a frame's bits to the next start (3 at the least); halte:
    {(frame number, bit number): ns} the sender is held up before that bit
    (0 is the start bit, 21-23 the gap), its line staying at the level it
    has.'''

    def __init__(self, bitzeit, start, zeichen, ziel=3, quelle=3, takt=1.0, pause=PAUSE_BITS, halte=None):
        self.bitzeit, self.start = bitzeit, start
        self.zeichen = [ord(z) if isinstance(z, str) else z for z in zeichen]
        self.ziel, self.quelle = ziel, quelle
        self.takt, self.pause = takt, pause
        self.halte = halte or {}

    def zeichne(self):
        '''Returns the spans at 1 [(from, to)] and the frames sent.'''
        einsen, rahmen = [], []
        bit = self.bitzeit * self.takt
        t = float(self.start)
        for n, z in enumerate(self.zeichen):
            ziel = self.ziel(n) if callable(self.ziel) else self.ziel
            quelle = self.quelle(n) if callable(self.quelle) else self.quelle
            bits = rahmenbits(ziel, quelle, z)
            anfang = None
            for k in range(RAHMEN_BITS):
                # Held up, the sender leaves the line at the level it has.
                halt = self.halte.get((n, k), 0)
                if halt and k > 0 and bits[k - 1]:
                    _fuege_an(einsen, t, t + halt)
                t += halt
                if k == 0:
                    anfang = t
                if bits[k]:
                    _fuege_an(einsen, t, t + bit)
                t += bit
            # A frame ends with the third bit of its gap; more rest is the sender's.
            rahmen.append(Rahmen(anfang, t, ziel, quelle, z))
            t += (self.pause - PAUSE_BITS) * bit
        return [(round(a), round(b)) for a, b in einsen], rahmen


def _fuege_an(einsen, a, b):
    '''Appends a span at 1, joining it to the last one where they touch.'''
    if einsen and abs(einsen[-1][1] - a) < 1e-6:
        einsen[-1] = (einsen[-1][0], b)
    else:
        einsen.append((a, b))


def vereinige(*listen):
    '''The line several senders and pulses drive together: 1 where any is.'''
    alle = sorted(s for l in listen for s in l if s[1] > s[0])
    aus = []
    for a, b in alle:
        if aus and a <= aus[-1][1]:
            aus[-1] = (aus[-1][0], max(aus[-1][1], b))
        else:
            aus.append((a, b))
    return aus


def pulse(*paare):
    '''Pulses [(time, width)] in ns, as spans at 1.'''
    return [(round(z), round(z + w)) for z, w in paare]


class Stueck:
    '''A stretch of line [ab, bis) as a recording holds it: what the line
    carried there, and which frames were sent on it. `fall` names the case
    in reports.'''

    def __init__(self, einsen, rahmen, ab, bis, fall=''):
        self.einsen, self.rahmen, self.ab, self.bis, self.fall = einsen, rahmen, ab, bis, fall

    def wechsel(self):
        '''(time from the stretch's start, level): the level at its start,
        then every change inside it.'''
        aus = [(0, 0)]
        for a, b in self.einsen:
            if b <= self.ab or a >= self.bis:
                continue
            aus.append((max(a, self.ab) - self.ab, 1))
            if b < self.bis:
                aus.append((b - self.ab, 0))
        if len(aus) > 1 and aus[1][0] == 0:
            aus.pop(0)
        return aus

    def laenge(self):
        return self.bis - self.ab


def text(bitzeit, zeichen, vorlauf=VORLAUF_BITS, nachlauf=40, fall='', **sender):
    '''A stretch of one text from one sender, starting after `vorlauf` bit
    times of rest and followed by `nachlauf` bit times of rest.'''
    s = Sender(bitzeit, vorlauf * bitzeit, zeichen, **sender)
    einsen, rahmen = s.zeichne()
    return Stueck(einsen, rahmen, 0, round(rahmen[-1].ende + nachlauf * bitzeit), fall)


class Aufnahme:
    '''A recording of stretches, one after the other on the variable
    `leitung`, with a hole (level x) of `loch` ns before each but the
    first: a reader that meets the hole starts anew, as after a join
    (loch=None: no hole, the stretches simply follow each other). With
    `kanaele`, each stretch also goes on a variable of its own (k0, k1, ...)
    from time 0, for tools that read no holes (sigrok reads x as 0).'''

    def __init__(self, baud, stuecke, loch=0, kanaele=False):
        self.baud, self.stuecke, self.loch, self.kanaele = baud, stuecke, loch, kanaele

    def anfaenge(self):
        '''Where each stretch begins in the file, and where the file ends.'''
        t, aus = 0, []
        for i, s in enumerate(self.stuecke):
            if i:
                t += self.loch or 0
            aus.append(t)
            t += s.laenge()
        return aus, t

    def schreibe(self, pfad):
        '''Writes NAME.vcd and NAME.rahmen.csv (pfad ends in .vcd).'''
        anfaenge, ende = self.anfaenge()
        kennung = ['!'] + ['k%d' % i for i in range(len(self.stuecke) if self.kanaele else 0)]
        ereignisse = []  # (time, variable, value)
        for i, (s, a) in enumerate(zip(self.stuecke, anfaenge)):
            if i and self.loch is not None:
                ereignisse.append((a - self.loch, 0, 'x'))
            for z, p in s.wechsel():
                ereignisse.append((a + z, 0, str(p)))
                if self.kanaele:
                    ereignisse.append((z, i + 1, str(p)))
        ereignisse.sort(key=lambda e: (e[0], e[1]))
        with open(pfad, 'w', encoding='ascii') as f:
            f.write('$version Linkwart 3 Leitungsmonitor (Erzeuger) $end\n')
            if self.baud is not None:
                f.write('$comment Baud %s $end\n' % self.baud)
            f.write('$timescale 1 ns $end\n$scope module linkwart $end\n')
            f.write('$var wire 1 ! leitung $end\n')
            for k in kennung[1:]:
                f.write('$var wire 1 %s %s $end\n' % (k, k))
            f.write('$upscope $end\n$enddefinitions $end\n')
            # Every variable's level at 0 stands in $dumpvars.
            f.write('#0\n$dumpvars\n')
            zuletzt, i = 0, 0
            while i < len(ereignisse) and ereignisse[i][0] == 0:
                f.write('%s%s\n' % (ereignisse[i][2], kennung[ereignisse[i][1]]))
                i += 1
            f.write('$end\n')
            for z, v, p in ereignisse[i:]:
                if z != zuletzt:
                    f.write('#%d\n' % z)
                    zuletzt = z
                f.write('%s%s\n' % (p, kennung[v]))
            if ende != zuletzt:
                f.write('#%d\n' % ende)
        self.schreibe_rahmen(pfad[:-4] + '.rahmen.csv', anfaenge)

    def schreibe_rahmen(self, pfad, anfaenge):
        with open(pfad, 'w', encoding='utf-8', newline='') as f:
            w = csv.writer(f)
            w.writerow(['start_ns', 'ende_ns', 'ziel', 'quelle', 'zeichen', 'ganz', 'stueck', 'stueck_ns', 'fall'])
            for i, (s, a) in enumerate(zip(self.stuecke, anfaenge)):
                for r in sorted(s.rahmen, key=lambda r: r.start):
                    if r.ende <= s.ab or r.start >= s.bis:
                        continue  # not in the file at all
                    ganz = r.start >= s.ab and r.ende <= s.bis
                    w.writerow([round(a + r.start - s.ab), round(a + r.ende - s.ab), r.ziel, r.quelle, r.zeichen,
                                int(ganz), i, round(r.start - s.ab), s.fall])


def lies_rahmen(pfad):
    '''The frames list written beside a recording, as dicts of ints (fall a
    string).'''
    with open(pfad, encoding='utf-8', newline='') as f:
        return [{k: (v if k == 'fall' else int(v)) for k, v in zeile.items()} for zeile in csv.DictReader(f)]


def zufallsbytes(anzahl, saat=30):
    rnd = random.Random(saat)
    return [rnd.randrange(256) for _ in range(anzahl)]


def main():
    p = argparse.ArgumentParser(description='Schreibt eine Aufnahme einer Linkwart-3-Leitung.')
    p.add_argument('vcd')
    p.add_argument('--baud', type=int, default=100)
    p.add_argument('--text', default='Hallo')
    p.add_argument('--ziel', type=int, default=3)
    p.add_argument('--quelle', type=int, default=3)
    p.add_argument('--ab', type=float, default=0.0, help='Schnitt am Anfang, ms')
    p.add_argument('--bis', type=float, default=None, help='Schnitt am Ende, ms')
    p.add_argument('--puls', action='append', default=[], help='MS:BREITE_MS')
    a = p.parse_args()
    bitzeit = round(1000 / a.baud) * NS_PRO_MS
    s = text(bitzeit, a.text.encode('cp1252'), ziel=a.ziel, quelle=a.quelle)
    s.einsen = vereinige(s.einsen, pulse(*[tuple(float(x) * NS_PRO_MS for x in q.split(':')) for q in a.puls]))
    s.ab = round(a.ab * NS_PRO_MS)
    if a.bis is not None:
        s.bis = round(a.bis * NS_PRO_MS)
    Aufnahme(a.baud, [s]).schreibe(a.vcd)


if __name__ == '__main__':
    main()
