##
## Linkwart 3 frames for libsigrokdecode (PulseView, sigrok-cli).
##
## Copyright (C) 2026 The Linkwart 3 developers
## SPDX-License-Identifier: MIT
##

import sigrokdecode as srd

FRAME_BITS = 20   # destination, source, character, check value
GAP_BITS = 3      # 0 after every frame
# Every bit time of the gap is looked at in its middle, as the line
# monitor does: a frame whose gap is not at rest is damaged.
SAMPLES = FRAME_BITS + GAP_BITS
# A receiver that lost step waits for this much rest before it takes a
# rising edge as a start: more than the two bit times of 0 that stand inside
# many frames, less than the three of every gap.
HUNT_REST_BITS = 2.5

FIELDS = (  # annotation class, name, first frame bit, bit count
    (1, 'Ziel', 1, 4),
    (2, 'Quelle', 5, 4),
    (3, 'Zeichen', 9, 8),
    (4, 'Prüfsumme', 17, 4),
)

def bit_time_ms(baud):
    '''1000 / baud milliseconds, rounded half to even; None below 1 ms.'''
    if baud <= 0:
        return None
    quotient, rest = divmod(1000, baud)
    if 2 * rest > baud or (2 * rest == baud and quotient % 2 == 1):
        quotient += 1
    return quotient if quotient > 0 else None

def check_value(word):
    '''Remainder of the 16-bit word followed by four zero bits, divided by
    x^4 + x + 1.'''
    r = word << 4
    for bit in range(19, 3, -1):
        if r & (1 << bit):
            r ^= 0x13 << (bit - 4)
    return r & 0xF

def frame_check(dest, src, char):
    return check_value(((dest * 16 + src) % 256) * 256 + char)

def char_text(code):
    if 0x20 <= code < 0x7F:
        return "'%s'" % chr(code)
    if 0xA0 <= code <= 0xFF:
        return "'%s'" % bytes([code]).decode('cp1252')
    return '0x%02X' % code

class SamplerateError(Exception):
    pass

class Decoder(srd.Decoder):
    api_version = 3
    id = 'linkwart3'
    name = 'Linkwart 3'
    longname = 'Linkwart 3 RTS/CTS frames'
    desc = 'Texts sent by toggling a serial port\'s RTS line, one timed frame per character.'
    license = 'mit'
    inputs = ['logic']
    outputs = []
    tags = ['Embedded/industrial']
    channels = (
        {'id': 'line', 'name': 'Leitung', 'desc': 'The line (RTS of the sender, CTS of the receivers)'},
    )
    options = (
        {'id': 'baud', 'desc': 'Baudrate', 'default': 100},
        {'id': 'invert', 'desc': 'Invert the line (RS-232 levels)', 'default': 'no',
            'values': ('yes', 'no')},
    )
    annotations = (
        ('start', 'Start'),
        ('ziel', 'Ziel'),
        ('quelle', 'Quelle'),
        ('zeichen', 'Zeichen'),
        ('pruefsumme', 'Prüfsumme'),
        ('pause', 'Pause'),
        ('rahmen', 'Rahmen'),
        ('fehler', 'Fehler'),
        ('abtastung', 'Abtastung'),
    )
    annotation_rows = (
        ('abtastungen', 'Abtastungen', (8,)),
        ('felder', 'Felder', (0, 1, 2, 3, 4, 5)),
        ('rahmen', 'Rahmen', (6,)),
        ('fehler', 'Fehler', (7,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None

    def metadata(self, key, value):
        if key == srd.SRD_CONF_SAMPLERATE:
            self.samplerate = value

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def put_ann(self, ss, es, cls, texts):
        self.put(int(ss), int(es), self.out_ann, [cls, texts])

    def level(self, pin):
        return pin ^ 1 if self.options['invert'] == 'yes' else pin

    def note(self, pin):
        '''Takes the level at the current sample; a fall starts a rest.'''
        level = self.level(pin)
        if level == 0 and self.now == 1:
            self.fell = self.samplenum
        self.now = level
        return level

    def run_to(self, sample):
        '''Runs to sample number `sample`, noting every change on the way,
        and returns the level there. Rising edges passed on the way are kept
        as candidates for the next start.'''
        while self.samplenum < sample:
            (pin,) = self.wait([{0: 'e'}, {'skip': sample - self.samplenum}])
            if self.note(pin) == 1 and self.matched[0]:
                self.rises.append((self.samplenum, self.fell))
        return self.now

    def next_start(self, hunting, rest):
        '''The next rising edge; while hunting, only one after `rest`
        samples at 0. Returns its sample number.'''
        while True:
            if self.rises:
                rise, fell = self.rises.pop(0)
            else:
                (pin,) = self.wait({0: 'e'})
                fell = self.fell
                if self.note(pin) == 0:
                    continue
                rise = self.samplenum
            if not hunting or (fell is not None and rise - fell >= rest):
                return rise

    def decode(self):
        if not self.samplerate:
            raise SamplerateError('Cannot decode without samplerate.')
        ms = bit_time_ms(self.options['baud'])
        if ms is None:
            raise Exception('Die Baudrate %d ist nicht verwendbar. Erlaubt sind 1 bis 1999 Baud.'
                            % self.options['baud'])
        t = self.samplerate * ms / 1000.0
        (pin,) = self.wait()
        self.now = self.level(pin)
        self.fell = self.samplenum if self.now == 0 else None
        self.rises = []
        # A recording that begins at 1 may begin inside a frame.
        hunting = self.now == 1
        held = None
        while True:
            if held is not None:
                start = held
            else:
                start = self.next_start(hunting, HUNT_REST_BITS * t)
                self.rises = [r for r in self.rises if r[0] > start]
            if self.run_to(round(start + t / 2)) != 1:
                held = None
                continue   # a pulse shorter than half a bit is no start
            self.rises = []
            bits = []
            for k in range(1, SAMPLES + 1):
                bits.append(self.run_to(round(start + (k + 0.5) * t)))
                self.put_ann(self.samplenum, self.samplenum, 8, ['%d' % bits[-1]])
            self.rises = []   # the next start comes after the decision
            hunting = not self.report(start, t, bits, held is not None)
            held = self.held_start(start, t)

    def held_start(self, start, t):
        '''A line still at 1 after the decision, without a fall up to 24 bit
        times after the start, starts the next frame there without an edge of
        its own, as a receiver that looks again at once finds it. Returns that
        moment, or None.'''
        if self.now != 1:
            return None
        fell = self.fell
        following = start + (1 + FRAME_BITS + GAP_BITS) * t
        if self.run_to(round(following)) != 1 or self.fell != fell:
            return None
        return following

    def report(self, start, t, bits, held):
        '''Shows the frame, its fields and what is wrong with it; True when
        it passes its checks. A frame `held` began on a line at 1 since the
        frame before: no sender starts without a rest before its start bit,
        so it is never shown intact.'''
        edge = lambda k: start + k * t   # where frame bit k began; 24 is the end
        end = edge(1 + FRAME_BITS + GAP_BITS)
        values = []
        self.put_ann(start, edge(1), 0, ['Start', 'S'])
        for cls, name, first, count in FIELDS:
            v = 0
            for b in bits[first - 1:first - 1 + count]:
                v = v * 2 + b
            values.append(v)
            short = char_text(v) if cls == 3 else '%d' % v
            full = '%s: %s (%d)' % (name, short, v) if cls == 3 else '%s: %d' % (name, v)
            self.put_ann(edge(first), edge(first + count), cls, [full, short])
        self.put_ann(edge(FRAME_BITS + 1), end, 5, ['Pause', 'P'])
        dest, src, char, check = values
        reasons = []
        if frame_check(dest, src, char) != check:
            reasons.append('Prüfsumme falsch')
        if any(bits[FRAME_BITS:]):
            reasons.append('Pause nicht 0')
        passes = not reasons   # its raster carries the line on, shown intact or not
        if held and passes:
            reasons.append('keine Ruhe vor dem Start')
        intact = not reasons
        mark = '' if intact else '~'
        self.put_ann(start, end, 6,
                     ['%s an %d von %d, Prüfsumme %d, %s' % (char_text(char), dest, src, check,
                                                            'intakt' if intact else 'beschädigt'),
                      '%s %d→%d %s' % (char_text(char), src, dest, mark), char_text(char) + mark])
        if not intact:
            self.put_ann(start, end, 7, [', '.join(reasons), 'Fehler', 'F'])
        return passes
