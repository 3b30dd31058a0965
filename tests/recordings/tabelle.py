#!/usr/bin/env python3
'''One table of recordings, judged the same way for each decoder.

Every row group is one recording written by erzeuger.py (the frames known
from the frame format alone); the decoder reads it once, and each frame it
shows is compared with the frames that were sent:

- shown intact but wrong: intact, and no frame with these fields was sent
  at that start (also one shown where nothing was sent). Must be 0, apart
  from the cases no decoder can read, which are named below and left out.
- vanished: sent, whole in the file, and neither shown intact at its start
  nor "~" within half a frame of it. Must be 0 (the first two frames after a join excepted: they
  may be read out of step).
- out of step: a frame that must be read intact (from the third whole frame
  after a join on, before and two frames after a disturbance, all frames of
  an undisturbed text) shown "~". Must be 0.

Usage: tabelle.py monitor LINKWART_MONITOR FOLDER [GROUP ...]
       tabelle.py sigrok SIGROK_DECODER_FOLDER FOLDER [GROUP ...]
Exit 0 when every row holds, 1 when one does not, 77 when sigrok-cli is
missing (a failure instead where LINKWART_REQUIRE_TOOLS=1).
'''

import bisect
import csv
import io
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import erzeuger as e  # noqa: E402

NS = e.NS_PRO_MS
# Joins in one file (each on a variable of its own for sigrok).
JE_DATEI = 8


def ns_pro_probe(baud):
    '''sigrok reads the nanosecond files at 1000 samples a bit time (1 MHz
    at rate 1000): enough for every tenth of a bit, and a rate-100 file
    takes no longer than one at 1000.'''
    return round(1000 / baud) * 1000

# Cases no decoder can read: the line carries a valid frame there that
# nobody sent, with rest before it. The reason is named where it is shown.
VERODERT = 'zwei Rahmen zu einem gültigen verodert'
NULLPRUEFSUMME = ('Rahmen, der auf Nullen endet (Prüfsumme 0000 oder weniger Nullen), vom gehaltenen Sender '
                  'in einen anderen gültigen Rahmen verschoben')

# What a sent frame must be shown as.
MUSS_INTAKT = 'R'   # intact and right
INTAKT_ODER_TILDE = 'T'  # intact and right, or "~" where the line is in doubt
FREI = 'F'          # anything but intact and wrong (out of step after a join)


class Fall:
    '''One stretch of a row group with what each of its frames must be
    shown as (by frame number of its senders' frames in time order).'''

    def __init__(self, stueck, erwartung, senderzahl=1, gehalten=False):
        self.stueck, self.erwartung, self.senderzahl = stueck, erwartung, senderzahl
        self.gehalten = gehalten


def bits(baud):
    return round(1000 / baud) * NS


def ziffern(n, versatz=0):
    return [ord('0123456789'[(versatz + i) % 10]) for i in range(n)]


def prosa(n, versatz=0):
    t = e.PROSA.encode('cp1252')
    return [t[(versatz + i) % len(t)] for i in range(n)]


# The character with a twin: 'E' from 3 to 15, repeated, reads as '|' from
# 12 to 5 fourteen bit times later.
ZWILLING = dict(ziel=15, quelle=3)


def texte():
    '''Name, characters for case k, addresses for case k, has a twin raster.'''
    return [
        ('Prosa', lambda k, n: prosa(n, 7 * k), lambda k: dict(ziel=5, quelle=3), False),
        ('Zufall', lambda k, n: e.zufallsbytes(n, 1000 + k),
         lambda k: dict(ziel=e.zufallsbytes(1, 2000 + k)[0] % 16, quelle=e.zufallsbytes(1, 3000 + k)[0] % 16), False),
        ('Ziffern', lambda k, n: ziffern(n, k), lambda k: dict(ziel=15, quelle=4), False),
        ('Zwilling', lambda k, n: [ord('E')] * n, lambda k: ZWILLING, True),
    ]


def schnitte(baud, name, zeichen, adressen, zwilling, perioden=3):
    '''A text joined at every quarter bit over `perioden` frame periods from
    its first start: each join a stretch of its own, behind a hole.'''
    t = bits(baud)
    faelle = []
    for k in range(perioden * e.RAHMEN_BITS * 4):
        s = e.text(t, zeichen(k, 12), nachlauf=30, fall='Schnitt %.2f t' % (k / 4), **adressen(k))
        s.ab = e.VORLAUF_BITS * t + k * t // 4
        erwartung, ganze = [], 0
        for r in s.rahmen:
            ganz = r.start >= s.ab
            if not ganz:
                erwartung.append(FREI)
                continue
            ganze += 1
            zweifel = zwilling or zweites_raster(s, s.rahmen.index(r), t)
            erwartung.append(FREI if ganze <= 2 else (INTAKT_ODER_TILDE if zweifel else MUSS_INTAKT))
        faelle.append(Fall(s, erwartung))
    # sigrok reads no holes, so each join also gets a variable of its own;
    # its time grows with the number of variables in a file, so a few joins
    # go in each.
    return [(e.Aufnahme(baud, [f.stueck for f in faelle[i:i + JE_DATEI]], loch=5 * t, kanaele=True),
             faelle[i:i + JE_DATEI]) for i in range(0, len(faelle), JE_DATEI)]


def zweites_raster(s, i, t):
    '''Whether another raster reads this frame and a neighbour as valid
    frames too (whole bit times off: the twin of a repeated character, or
    an address pair whose frames all read valid some bits later). After a
    join such a text may be shown with "~" until the line decides.'''
    nachbarn = [j for j in (i - 1, i + 1) if 0 <= j < len(s.rahmen)]
    for versatz in range(1, e.RAHMEN_BITS):
        if lies_ideal(s.einsen, s.rahmen[i].start + versatz * t, t)[3] and any(
                lies_ideal(s.einsen, s.rahmen[j].start + versatz * t, t)[3] for j in nachbarn):
            return True
    return False


def gestoert(n, betroffen, zwilling):
    '''Frames before the disturbed one intact, it and the two after it in
    doubt, the rest intact again (in doubt still for a twin raster).'''
    return [MUSS_INTAKT if i < betroffen else
            INTAKT_ODER_TILDE if i <= betroffen + 2 or zwilling else MUSS_INTAKT for i in range(n)]


def hintereinander(baud, faelle):
    '''Stretches one after the other on one line, each after its own rest.'''
    return [(e.Aufnahme(baud, [f.stueck for f in faelle], loch=None), faelle)]


def pulse(baud, zeichen, adressen, zwilling):
    '''Pulses of 0.1, 0.3 and 0.6 t at every 0.1 t of frame 2 and its gap.'''
    t = bits(baud)
    faelle = []
    for breite in (0.1, 0.3, 0.6):
        for zehntel in range(e.RAHMEN_BITS * 10):
            k = len(faelle)
            s = e.text(t, zeichen(k, 7), nachlauf=30, fall='Puls %.1f t bei %.1f t' % (breite, zehntel / 10),
                       **adressen(k))
            s.einsen = e.vereinige(s.einsen, e.pulse((s.rahmen[2].start + zehntel * t / 10, breite * t)))
            faelle.append(Fall(s, gestoert(7, 2, zwilling)))
    return hintereinander(baud, faelle)


def halte(baud, zeichen, adressen, zwilling):
    '''The sender held m t + {0, +-0.2 t} (m = 1 ... 8) before each bit of frame 2.'''
    t = bits(baud)
    faelle = []
    for m in range(1, 9):
        for d in (0.0, 0.2, -0.2):
            for bit in range(e.RAHMEN_BITS):
                k = len(faelle)
                s = e.text(t, zeichen(k, 7), nachlauf=30, halte={(2, bit): round((m + d) * t)},
                           fall='gehalten %.1f t vor Bit %d' % (m + d, bit), **adressen(k))
                faelle.append(Fall(s, gestoert(7, 2, zwilling), gehalten=True))
    return hintereinander(baud, faelle)


def takt(baud, texte_):
    '''Bit time 0.97 ... 1.03 t and gaps of 3, 3.3 and 4 t.'''
    t = bits(baud)
    faelle = []
    for name, zeichen, adressen, _ in texte_:
        for prozent in range(97, 104):
            for pause in (3, 3.3, 4):
                k = len(faelle)
                s = e.text(t, zeichen(k, 16), nachlauf=30, takt=prozent / 100, pause=pause,
                           fall='%s, Takt %.2f, Pause %.1f t' % (name, prozent / 100, pause), **adressen(k))
                faelle.append(Fall(s, [MUSS_INTAKT] * 16))
    return hintereinander(baud, faelle)


def zwei_sender(baud):
    '''A second sender starting k/4 t after the first, on and off the bit grid.'''
    t = bits(baud)
    faelle = []
    for k in range(1, 2 * e.RAHMEN_BITS * 4):
        a = e.Sender(t, e.VORLAUF_BITS * t, prosa(8, k), ziel=5, quelle=3)
        b = e.Sender(t, e.VORLAUF_BITS * t + k * t // 4, ziffern(8, k), ziel=4, quelle=9)
        ea, ra = a.zeichne()
        eb, rb = b.zeichne()
        rahmen = sorted(ra + rb, key=lambda r: r.start)
        s = e.Stueck(e.vereinige(ea, eb), rahmen, 0, round(max(r.ende for r in rahmen) + 30 * t),
                     'zweiter Sender %.2f t später' % (k / 4))
        # A frame with no 1 of the other sender from 3 t before its start to its end must be shown.
        erwartung = []
        for r in rahmen:
            andere = eb if r in ra else ea
            frei = not any(x < r.ende and y > r.start - 3 * t for x, y in andere)
            erwartung.append(INTAKT_ODER_TILDE if frei else FREI)
        faelle.append(Fall(s, erwartung, senderzahl=2))
    return hintereinander(baud, faelle)


def gruppen():
    '''Name and a function that builds the row group's recording and cases.'''
    tx = texte()
    g = []
    for name, zeichen, adressen, zwilling in tx:
        g.append(('Schnitt %s 1000' % name, lambda z=zeichen, a=adressen, w=zwilling, n=name:
                  schnitte(1000, n, z, a, w)))
    prosa_, zwilling_ = tx[0], tx[3]
    g.append(('Schnitt Prosa 100', lambda: schnitte(100, *prosa_[:1], *prosa_[1:])))
    for name, (_, zeichen, adressen, zwilling) in (('Prosa', prosa_), ('Zwilling', zwilling_)):
        g.append(('Puls %s 1000' % name, lambda z=zeichen, a=adressen, w=zwilling: pulse(1000, z, a, w)))
        g.append(('Halt %s 1000' % name, lambda z=zeichen, a=adressen, w=zwilling: halte(1000, z, a, w)))
    g.append(('Takt und Pause 1000', lambda: takt(1000, tx[:3])))
    g.append(('Takt und Pause 100', lambda: takt(100, tx[:1])))
    g.append(('Zwei Sender 1000', lambda: zwei_sender(1000)))
    return g


# --- reading the decoders -----------------------------------------------------

class Gezeigt:
    '''A frame a decoder shows; start in ns of its stretch (or of the file).'''

    def __init__(self, start, ziel, quelle, zeichen, intakt):
        self.start, self.ziel, self.quelle, self.zeichen, self.intakt = start, ziel, quelle, zeichen, intakt


def monitor_liest(monitor, vcd, baud):
    aus = subprocess.run([monitor, '--decode', vcd, '--baud', str(baud)], capture_output=True, text=True)
    if aus.returncode != 0:
        raise RuntimeError('linkwart-monitor --decode endet mit %d: %s' % (aus.returncode, aus.stderr))
    zeilen = csv.DictReader(io.StringIO(aus.stdout))
    spalten = ('zeit_ms', 'ziel', 'quelle', 'zeichen', 'pruefsumme', 'intakt')
    if not zeilen.fieldnames or any(s not in zeilen.fieldnames for s in spalten):
        raise RuntimeError('unerwartete Kopfzeile von --decode: %r' % zeilen.fieldnames)
    gezeigt = []
    for z in zeilen:
        gezeigt.append(Gezeigt(round(float(z['zeit_ms']) * NS), int(z['ziel']), int(z['quelle']), int(z['zeichen']),
                               z['intakt'] == '1'))
    return {None: gezeigt}


RAHMEN_TEXT = re.compile(r"^('.'|0x[0-9A-F]{2}) an (\d+) von (\d+), Prüfsumme \d+, (intakt|beschädigt)")


def zeichen_code(text):
    if text.startswith('0x'):
        return int(text[2:], 16)
    return text[1].encode('cp1252')[0]


def sigrok_liest(ordner, vcd, baud, kanaele):
    probe = ns_pro_probe(baud)
    umgebung = dict(os.environ, SIGROKDECODE_DIR=ordner, LC_ALL='C.UTF-8', PYTHONDONTWRITEBYTECODE='1')
    dekoder = []
    for k in (['k%d' % i for i in range(kanaele)] if kanaele else ['leitung']):
        dekoder += ['-P', 'linkwart3:baud=%d:line=%s' % (baud, k)]
    aus = subprocess.run(['sigrok-cli', '-I', 'vcd:downsample=%d' % probe, '-i', vcd] + dekoder +
                         ['-A', 'linkwart3=rahmen', '--protocol-decoder-samplenum'],
                         capture_output=True, text=True, env=umgebung)
    if aus.returncode != 0 or aus.stderr.strip():
        raise RuntimeError('sigrok-cli endet mit %d: %s' % (aus.returncode, aus.stderr[-2000:]))
    gezeigt = {}
    for z in aus.stdout.splitlines():
        m = re.match(r'(\d+)-(\d+) linkwart3-(\d+): (.*)$', z)
        r = RAHMEN_TEXT.match(m.group(4)) if m else None
        if not r:
            raise RuntimeError('unerwartete Zeile von sigrok-cli: ' + z)
        instanz = int(m.group(3)) - 1 if kanaele else None
        gezeigt.setdefault(instanz, []).append(
            Gezeigt(int(m.group(1)) * probe, int(r.group(2)), int(r.group(3)),
                    zeichen_code(r.group(1)), r.group(4) == 'intakt'))
    return gezeigt


# --- judging --------------------------------------------------------------------

def lies_ideal(einsen, start, t):
    '''What the line carries at `start`, read at the middle of each bit:
    (destination, source, character, valid), from the generator's own line.'''
    def pegel(z):
        i = bisect.bisect_right(einsen, (z, float('inf'))) - 1
        return i >= 0 and einsen[i][0] <= z < einsen[i][1]
    b = [pegel(start + (k + 0.5) * t) for k in range(1, 24)]
    wert = lambda xs: int(''.join('1' if x else '0' for x in xs), 2)
    ziel, quelle, zeichen, pruef = wert(b[0:4]), wert(b[4:8]), wert(b[8:16]), wert(b[16:20])
    gueltig = (pegel(start + t / 2) and pruef == e.pruefsumme(ziel << 12 | quelle << 8 | zeichen)
               and not any(b[20:]))
    return ziel, quelle, zeichen, gueltig


def unlesbar(fall, g, t):
    '''The reason no decoder can read this frame shown intact, or None.'''
    s = fall.stueck
    start = g.start + s.ab
    ziel, quelle, zeichen, gueltig = lies_ideal(s.einsen, start, t)
    if not gueltig or (ziel, quelle, zeichen) != (g.ziel, g.quelle, g.zeichen):
        return None
    if fall.senderzahl > 1:
        beteiligt = [r for r in s.rahmen if r.start < start + 21 * t and r.ende > start]
        if len(beteiligt) > 1:
            return VERODERT
    # A sender held up while its line is at 0 adds zeros inside the frame;
    # the bits it pushes out at the end are zeros too where the frame ends so.
    for r in s.rahmen:
        if abs(r.start - start) <= t // 2 and fall.gehalten and e.rahmenbits(r.ziel, r.quelle, r.zeichen)[20] == 0:
            return NULLPRUEFSUMME
    return None


class Zaehler:
    FELDER = ('rahmen', 'richtig', 'tilde', 'falsch', 'verschwunden', 'ausser_takt', 'unlesbar')

    def __init__(self):
        for f in self.FELDER:
            setattr(self, f, 0)
        self.beispiele = []

    def fehler(self, text):
        '''Keeps a few examples of each kind of finding.'''
        art = text.split(': ', 1)[1][:10]
        if sum(1 for b in self.beispiele if b.split(': ', 1)[1][:10] == art) < 4:
            self.beispiele.append(text)


def beurteile(fall, gezeigt, t, z):
    s = fall.stueck
    toleranz = t // 2
    sent = sorted(s.rahmen, key=lambda r: r.start)
    gesehen = {}  # frame number -> 'richtig' / 'tilde'
    for g in gezeigt:
        nah = [i for i, r in enumerate(sent) if abs(r.start - s.ab - g.start) <= toleranz]
        if g.intakt:
            passt = [i for i in nah if (sent[i].ziel, sent[i].quelle, sent[i].zeichen) == (g.ziel, g.quelle, g.zeichen)]
            if passt:
                gesehen[passt[0]] = 'richtig'
                continue
            grund = unlesbar(fall, g, t)
            if grund:
                z.unlesbar += 1
                for i in nah:
                    gesehen[i] = 'unlesbar'
                z.fehler('%s: unlesbar (%s) bei %.2f t' % (s.fall, grund, g.start / t))
            else:
                z.falsch += 1
                z.fehler('%s: intakt, aber falsch bei %.2f t: %r von %d an %d' % (
                    s.fall, g.start / t, chr(g.zeichen), g.quelle, g.ziel))
        else:
            # A "~" stands for the sent frame it lies over most, wherever the
            # raster in doubt put its start.
            for i, r in enumerate(sent):
                if abs(r.start - s.ab - g.start) < e.RAHMEN_BITS * t / 2:
                    gesehen.setdefault(i, 'tilde')
    for i, (r, erwartet) in enumerate(zip(sent, fall.erwartung)):
        ganz = r.start >= s.ab and r.ende <= s.bis
        if not ganz:
            continue
        z.rahmen += 1
        wie = gesehen.get(i)
        if wie == 'richtig':
            z.richtig += 1
        elif wie == 'tilde':
            z.tilde += 1
        if erwartet == FREI or wie == 'unlesbar':
            continue
        if wie is None:
            z.verschwunden += 1
            z.fehler('%s: Rahmen %d (%r bei %.2f t) verschwunden' % (s.fall, i, chr(r.zeichen), (r.start - s.ab) / t))
        elif wie == 'tilde' and erwartet == MUSS_INTAKT:
            z.ausser_takt += 1
            z.fehler('%s: Rahmen %d (%r bei %.2f t) nur "~"' % (s.fall, i, chr(r.zeichen), (r.start - s.ab) / t))


def lies_und_beurteile(art, werkzeug, vcd, aufnahme, faelle, z):
    baud = aufnahme.baud
    t = bits(baud)
    if art == 'monitor':
        gezeigt = monitor_liest(werkzeug, vcd, baud)
    else:
        gezeigt = sigrok_liest(werkzeug, vcd, baud, len(faelle) if aufnahme.kanaele else 0)
    anfaenge, _ = aufnahme.anfaenge()
    for i, (fall, a) in enumerate(zip(faelle, anfaenge)):
        if aufnahme.kanaele and art == 'sigrok':
            eigene = gezeigt.get(i, [])
        else:
            eigene = [Gezeigt(g.start - a, g.ziel, g.quelle, g.zeichen, g.intakt) for g in gezeigt.get(None, [])
                      if a <= g.start < a + fall.stueck.laenge()]
        beurteile(fall, eigene, t, z)


def pruefe_erzeuger():
    '''The generator against the worked values of the frame format.'''
    assert [e.pruefsumme(w) for w in (0x3357, 0x1741, 0xFFFF)] == [15, 13, 3]
    twin = (e.rahmenbits(15, 3, ord('E')) * 2)[14:38]
    wert = lambda xs: int(''.join(map(str, xs)), 2)
    assert (wert(twin[1:5]), wert(twin[5:9]), wert(twin[9:17])) == (5, 12, ord('|'))
    assert wert(twin[17:21]) == e.pruefsumme(0x5C7C) and twin[0] == 1 and twin[21:] == [0, 0, 0]


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ('monitor', 'sigrok'):
        sys.exit(__doc__)
    art, werkzeug, ordner, nur = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    pruefe_erzeuger()
    if art == 'sigrok' and not shutil.which('sigrok-cli'):
        if os.environ.get('LINKWART_REQUIRE_TOOLS') == '1':
            sys.exit('sigrok-cli fehlt: scripts/install-deps.sh installiert es')
        print('sigrok-cli ist nicht installiert: übersprungen')
        sys.exit(77)
    os.makedirs(ordner, exist_ok=True)
    zeilen, gut = [], True
    for name, baue in gruppen():
        if nur and name not in nur:
            continue
        anfang = time.time()
        z = Zaehler()
        for nummer, (aufnahme, faelle) in enumerate(baue()):
            vcd = os.path.join(ordner, '%s-%d.vcd' % (name.replace(' ', '_'), nummer))
            aufnahme.schreibe(vcd)
            lies_und_beurteile(art, werkzeug, vcd, aufnahme, faelle, z)
        dauer = time.time() - anfang
        zeilen.append((name, z, dauer))
        bestanden = z.falsch == 0 and z.verschwunden == 0 and z.ausser_takt == 0
        gut = gut and bestanden
        print('%-24s %s  (%.1f s)' % (name, 'ok' if bestanden else 'FEHLER', dauer), flush=True)
        for b in z.beispiele:
            print('    ' + b)
    print()
    print('| Zeilengruppe | Rahmen | intakt richtig | "~" | intakt falsch | verschwunden | außer Takt | unlesbar |')
    print('|---|---:|---:|---:|---:|---:|---:|---:|')
    for name, z, _ in zeilen:
        print('| %s | %d | %d | %d | %d | %d | %d | %d |' % (
            name, z.rahmen, z.richtig, z.tilde, z.falsch, z.verschwunden, z.ausser_takt, z.unlesbar))
    print()
    print('Unlesbar und aus der Wertung genommen: %s; %s.' % (VERODERT, NULLPRUEFSUMME))
    sys.exit(0 if gut else 1)


if __name__ == '__main__':
    main()
