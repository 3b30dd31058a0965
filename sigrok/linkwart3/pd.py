##
## Linkwart 3 frames for libsigrokdecode (PulseView, sigrok-cli).
##
## Copyright (C) 2026 The Linkwart 3 developers
## SPDX-License-Identifier: MIT
##

import bisect
import sigrokdecode as srd

FRAME_BITS = 20   # destination, source, character, check value
GAP_BITS = 3      # 0 after every frame
# Every bit time of the gap is looked at in its middle, as the line
# monitor does: a frame whose gap is not at rest is damaged.
SAMPLES = FRAME_BITS + GAP_BITS
CHAR_BITS = 1 + SAMPLES
# A sender's gap leaves at least three bit times of 0 before a start; a rise
# after less rest is inside a frame.
START_REST_BITS = 2.5
# More rest than a text holds inside (20 bits of 0 before a gap of 3): the
# text is over, and what it left undecided is decided now.
LONG_REST_BITS = 23.5
# A sender starts its next frame 24 bit times after the last one; a clock
# 3 % fast brings it a little earlier.
NEXT_START_BITS = 23
# Levels shorter than half a bit are glitches: no start, nothing a raster
# has to explain. Edges closer than a quarter bit move no sampling phase.
GLITCH_BITS = 0.5
PHASE_GLITCH_BITS = 0.25
# An edge moves the sampling phase towards it by at most this much, as a
# field bus's resynchronisation does: a few percent of clock difference are
# pulled back, one odd edge cannot pull the phase half a bit away.
JUMP_BITS = 3 / 8
# Where two rasters explain the line equally, the decision waits this many
# frames for the line to tell them apart; then the frame is shown with "~".
LOOKAHEAD_FRAMES = 4
# A level narrower than this left unexplained weighs little: a raster must
# explain every level of about a bit's width.
WIDE_BITS = 0.75
NARROW_WEIGHT = 0.2
# A sender held up this long inside a frame still has its levels read as
# that frame's.
HELD_BITS = 8
# What a frame that fails its checks costs a parse, and each bit beyond the
# fourth that it reads from the rest after a text.
FAIL_COST = 1.0
REST_BIT_COST = 0.1
# A frame whose parse costs up to this much more than the best one is kept
# as a place the next parses may go on from.
ROOT_MARGIN = 1.0
EPS = 1e-9

FIELDS = (  # annotation class, name, first frame bit, bit count
    (1, 'Ziel', 1, 4),
    (2, 'Quelle', 5, 4),
    (3, 'Zeichen', 9, 8),
    (4, 'Prüfsumme', 17, 4),
)

REASON_CHECK = 'Prüfsumme falsch'
REASON_GAP = 'Pause nicht 0'
REASON_RASTER = 'Wechsel neben dem Bittakt'
REASON_DOUBT = 'Raster nicht sicher: ein anderes erklärt die Leitung ebenso'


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


class Reading:
    '''One frame read from a start: its sample moments, fields and checks.'''

    def __init__(self, start, moments, bits, in_raster):
        self.start, self.moments = start, moments
        self.values = []
        for _, _, first, count in FIELDS:
            v = 0
            for b in bits[first - 1:first - 1 + count]:
                v = v * 2 + b
            self.values.append(v)
        dest, src, char, check = self.values
        self.reasons = []
        if frame_check(dest, src, char) != check:
            self.reasons.append(REASON_CHECK)
        if any(bits[FRAME_BITS:]):
            self.reasons.append(REASON_GAP)
        if not in_raster:
            self.reasons.append(REASON_RASTER)
        self.passes = not self.reasons
        self.bits = bits
        # Where the gap begins as the sampler sees it (the levels that rise
        # before it belong to this frame), and where the frame ends.
        self.bits_end = self.end = 0


class Line:
    '''The changes of the line since the last decided moment: `times[0]` is
    where the record (or what is kept of it) begins, with its level.'''

    def __init__(self, sample, level):
        self.times, self.levels = [sample], [level]

    def add(self, sample, level):
        if level != self.levels[-1]:
            self.times.append(sample)
            self.levels.append(level)

    def forget_before(self, sample):
        '''Drops the changes before `sample`, all but the one whose level
        holds then.'''
        i = bisect.bisect_right(self.times, sample) - 1
        if i > 0:
            del self.times[:i]
            del self.levels[:i]

    def level_at(self, sample):
        i = bisect.bisect_right(self.times, sample) - 1
        return self.levels[max(i, 0)]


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
        # A wrong option stops sigrok-cli with this message (and a non-zero
        # exit) before any sample is read.
        if self.options['invert'] not in ('yes', 'no'):
            raise ValueError('„invert=%s“ ist nicht erlaubt: „yes“ oder „no“.' % self.options['invert'])
        if bit_time_ms(self.options['baud']) is None:
            raise ValueError('Die Baudrate %s ist nicht verwendbar. Erlaubt sind 1 bis 1999 Baud.'
                             % self.options['baud'])
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def put_ann(self, ss, es, cls, texts):
        self.put(int(round(ss)), int(round(es)), self.out_ann, [cls, texts])

    def level(self, pin):
        return pin ^ 1 if self.options['invert'] == 'yes' else pin

    # --- reading ----------------------------------------------------------

    def read(self, start):
        '''Reads the frame that starts with the rise at `start`, moving the
        sampling phase on the edges inside it. None while the line is not
        known far enough.'''
        t, line = self.t, self.line
        times = line.times
        i = bisect.bisect_right(times, start)
        border = float(start)
        jump, phase_glitch = JUMP_BITS * t, PHASE_GLITCH_BITS * t
        moments, bits = [], []
        in_raster = True
        for k in range(1, SAMPLES + 1):
            border += t
            moment = border + t / 2
            caught, changes = False, 0
            while i < len(times) and times[i] <= moment:
                glitch = i + 1 < len(times) and times[i + 1] - times[i] < phase_glitch
                changes += 1
                if k <= FRAME_BITS + 1:
                    in_raster = in_raster and changes == 1 and not glitch
                if not caught and not glitch:
                    border += max(-jump, min(jump, times[i] - border))
                    moment = border + t / 2
                    caught = True
                i += 1
            if moment > self.known:
                return None
            moments.append(moment)
            bits.append(line.levels[i - 1])
        r = Reading(start, moments, bits, in_raster)
        r.bits_end = moments[FRAME_BITS] - t / 2
        r.end = moments[-1] + t / 2
        return r

    # --- the line's levels and the starts they offer ------------------------

    def levels_from(self, since):
        '''The levels at 1 that rise at or after `since` and are no glitch:
        [(rise, width or None while it lasts)].'''
        times, levels = self.line.times, self.line.levels
        out = []
        glitch = GLITCH_BITS * self.t
        for i in range(1, len(times)):
            if levels[i] != 1 or times[i] < since:
                continue
            if i + 1 < len(times):
                width = times[i + 1] - times[i]
                if width >= glitch:
                    out.append((times[i], width))
            elif self.known - times[i] >= glitch:
                out.append((times[i], None))
        return out

    def rest_before(self, rise):
        '''The rest before the rise at `rise`, glitches inside it counted as
        rest; None when it reaches back to the record's start.'''
        times, levels = self.line.times, self.line.levels
        i = bisect.bisect_left(times, rise) - 1   # the 0 before the rise
        glitch = GLITCH_BITS * self.t
        while i >= 2 and levels[i] == 0 and times[i] - times[i - 1] < glitch:
            i -= 2   # a pulse too short to be a start lies inside the rest
        if levels[i] == 1:
            return 0
        if i == 0 and self.line.times[0] == self.record_start:
            return None
        return rise - times[i]

    # --- deciding -------------------------------------------------------------

    def weight(self, width):
        return 1.0 if width is None or width >= WIDE_BITS * self.t else NARROW_WEIGHT

    def decide(self):
        '''Finds the parses of the line that explain it best (fewest frames
        failing, fewest levels no frame explains) and shows the frames that
        are old enough: a frame all best parses share as read, one they
        differ on with "~", on the parse kept so far.

        The parses go on from the frames kept at the last decision (`roots`,
        with what their parse cost so far): a rival raster the line has not
        ruled out stays one.'''
        t = self.t
        ended = self.now == 0 and self.known - self.fell >= LONG_REST_BITS * t
        limit = self.known if ended else self.known - (LOOKAHEAD_FRAMES + 1) * CHAR_BITS * t
        roots = self.roots
        # The levels after a root's bits are not in its parse's cost yet.
        lowest = min([self.settled] + [r.bits_end for r, _ in roots])
        levels = self.levels_from(lowest)
        rises = [r for r, _ in levels]
        acc = [0.0]
        for _, w in levels:
            acc.append(acc[-1] + self.weight(w))

        def unexplained(a, b):
            '''Weight of the levels rising in [a, b).'''
            if b <= a:
                return 0.0
            return acc[bisect.bisect_left(rises, b)] - acc[bisect.bisect_left(rises, a)]

        # A frame that began before the record may explain what rises before
        # it reaches its gap: its start bit lies before the record (where the
        # record begins at 0), and its gap must be at rest, so it ends with
        # a fall that has 3 bit times of 0 after it.
        phantom_falls = []
        if self.fresh:
            bound = self.record_start + (FRAME_BITS + self.line.levels[0]) * t
            for i, (rise, width) in enumerate(levels):
                if width is None or rise + width > bound:
                    break
                fall = rise + width
                if i + 1 == len(levels) or levels[i + 1][0] >= fall + GAP_BITS * t:
                    phantom_falls.append(fall)
        # Levels that a frame not readable yet may explain cost nothing.
        tail_free = self.known if ended else self.known - 1.05 * CHAR_BITS * t

        def head(until):
            i = bisect.bisect_right(phantom_falls, until - GAP_BITS * t)
            return unexplained(max(self.settled, phantom_falls[i - 1]) if i else self.settled, until)

        nodes = [r for r, _ in roots] + self.candidates(levels)
        n, m = len(nodes), len(roots)
        reach = [self.explains_to(c) for c in nodes]
        own = [0.0] * m + [(0.0 if c.passes else FAIL_COST) + self.rest_read(c) for c in nodes[m:]]
        # A frame may follow one that failed before its end: a sender that
        # listens gives way to one that started inside its frame.
        follows = lambda p, c: (p.start + NEXT_START_BITS * t <= c.start or
                                (not p.passes and c.passes and p.start + t < c.start))
        # Forward: the best cost up to each frame. Where costs tie, the parse
        # kept prefers the frames already shown, then frames 24 bit times
        # after the one before (a sender in step).
        f, kept, pred = [0.0] * n, [(0, 0)] * n, [None] * n
        for j in range(n):
            if j < m:
                f[j], kept[j] = roots[j][1], (1 if nodes[j].start in self.shown else 0, 0)
                continue
            c = nodes[j]
            best, best_kept, arg = (head(c.start), (0, 0), None) if m == 0 else (float('inf'), (0, 0), None)
            for i in range(j):
                if follows(nodes[i], c):
                    v = f[i] + unexplained(reach[i], c.start)
                    k = (kept[i][0], kept[i][1] + (abs(c.start - nodes[i].start - CHAR_BITS * t) <= t / 2))
                    if v < best - EPS or (v < best + EPS and k > best_kept):
                        best, best_kept, arg = v, k, i
            f[j], pred[j] = best + own[j], arg
            kept[j] = (best_kept[0] + (c.start in self.shown), best_kept[1])
        # Backward: the best cost from each frame on.
        g = [0.0] * n
        for j in range(n - 1, -1, -1):
            c = nodes[j]
            best = unexplained(reach[j], tail_free)
            for k in range(max(j + 1, m), n):
                if follows(c, nodes[k]):
                    best = min(best, unexplained(reach[j], nodes[k].start) + g[k])
            g[j] = best + own[j]
        through = [f[j] + g[j] - own[j] for j in range(n)]
        total = min(through + ([head(tail_free)] if m == 0 else []))
        optimal = sorted((j for j in range(n) if through[j] < total + EPS), key=lambda j: nodes[j].start)
        # Best frames that overlap are rivals: the line does not tell which.
        doubt = set()
        for a, b in zip(optimal, optimal[1:]):
            if not follows(nodes[a], nodes[b]):
                doubt.update((a, b))
        # The parse kept: a best one, traced back from its last frame.
        ends = [j for j in range(n) if f[j] + unexplained(reach[j], tail_free) < total + EPS]
        ends.sort(key=lambda j: (-kept[j][0], -nodes[j].start, -kept[j][1]))
        chosen = []
        j = ends[0] if ends else None
        while j is not None:
            chosen.append(j)
            j = pred[j]
        last_kept = None
        for j in reversed(chosen):
            c = nodes[j]
            if c.start >= limit:
                break
            last_kept = j
            # A frame decided before is shown then or never.
            if j >= m and c.start not in self.shown:
                self.report(c, j in doubt)
                self.shown[c.start] = True
        if limit <= self.settled:
            return
        self.settled = limit
        if self.settled > self.record_start + CHAR_BITS * t:
            self.fresh = False
        # The frames the next parses go on from: the last period of those
        # before the limit whose parse is still among the best.
        near = [j for j in range(n) if nodes[j].start < limit and through[j] < total + ROOT_MARGIN]
        if last_kept is not None:
            last = nodes[last_kept].start
            near = [j for j in near if nodes[j].start >= last - CHAR_BITS * t] + [last_kept]
            base = min(f[j] for j in near)
            self.roots = [(nodes[j], f[j] - base) for j in sorted(set(near), key=lambda j: nodes[j].start)]
        keep = min([self.settled - 2 * CHAR_BITS * t] + [r.start - t for r, _ in self.roots])
        if keep > self.line.times[0]:
            self.line.forget_before(keep)
            self.readings = {s: r for s, r in self.readings.items() if s >= keep}
            self.shown = {s: v for s, v in self.shown.items() if s >= keep}

    def explains_to(self, r):
        '''Where the levels a frame explains end. A frame that fails may be
        one whose sender was held up: its levels go on past its bits, up to
        the rest of its gap (at most HELD_BITS on).'''
        if r.passes:
            return r.bits_end
        t, times, levels = self.t, self.line.times, self.line.levels
        i = bisect.bisect_right(times, r.bits_end)
        bound = r.start + (1 + FRAME_BITS + HELD_BITS) * t
        fall = r.bits_end if levels[i - 1] == 0 else None
        while i < len(times) and times[i] < bound:
            if levels[i] == 0:
                fall = times[i]
            elif fall is not None and times[i] - fall >= START_REST_BITS * t:
                return max(r.bits_end, fall)
            else:
                fall = None
            i += 1
        if fall is not None and (i < len(times) or self.known - fall >= START_REST_BITS * t):
            return max(r.bits_end, min(fall, bound))
        return max(r.bits_end, min(bound, self.known))

    def rest_read(self, r):
        '''What it costs that the frame reads the rest after a text as its
        bits: a lone pulse followed by rest is a frame of zeros, and a raster
        that ends inside the rest reads it as bits. A few zeros at a frame's
        end are a check value's own.'''
        times = self.line.times
        i = bisect.bisect_right(times, r.moments[FRAME_BITS - 1])
        if self.line.levels[i - 1] != 0:
            return 0.0
        until = times[i] if i < len(times) else self.known
        if until - times[i - 1] < LONG_REST_BITS * self.t:
            return 0.0
        inside = sum(1 for m in r.moments[:FRAME_BITS] if m >= times[i - 1])
        return REST_BIT_COST * max(0, inside - GAP_BITS - 1)

    def candidates(self, levels):
        '''The frames read from every rise that may start one: after the last
        decided frame, after a gap's rest (or a rest that reaches back to the
        record's start), and known to their end.'''
        t = self.t
        earliest = self.settled
        if self.roots:
            earliest = max(earliest, min(r.start for r, _ in self.roots) + NEXT_START_BITS * t)
        out = []
        # A start on the raster of a frame before it needs no rest: a pulse in
        # that frame's gap must not hide the next start.
        raster = [r.start for r, _ in self.roots]
        for rise, _ in levels:
            if rise < earliest:
                continue
            rest = self.rest_before(rise)
            on_raster = any(abs(rise - s - CHAR_BITS * t) <= t for s in raster[-8:])
            if rest is not None and rest < START_REST_BITS * t and not on_raster:
                continue
            r = self.readings.get(rise)
            if r is None:
                r = self.read(rise)
                if r is None:
                    continue
                self.readings[rise] = r
            out.append(r)
            raster.append(rise)
        return out

    # --- showing ---------------------------------------------------------------

    def report(self, r, doubtful):
        '''Shows the frame, its fields and what is wrong with it.'''
        t = self.t
        edge = lambda k: r.moments[k - 1] - t / 2 if k <= SAMPLES else r.end
        for m, b in zip(r.moments, r.bits):
            self.put_ann(m, m, 8, ['%d' % b])
        self.put_ann(r.start, edge(1), 0, ['Start', 'S'])
        for (cls, name, first, count), v in zip(FIELDS, r.values):
            short = char_text(v) if cls == 3 else '%d' % v
            full = '%s: %s (%d)' % (name, short, v) if cls == 3 else '%s: %d' % (name, v)
            self.put_ann(edge(first), edge(first + count), cls, [full, short])
        self.put_ann(edge(FRAME_BITS + 1), r.end, 5, ['Pause', 'P'])
        dest, src, char, check = r.values
        reasons = list(r.reasons)
        if doubtful:
            reasons.append(REASON_DOUBT)
        intact = not reasons
        mark = '' if intact else '~'
        self.put_ann(r.start, r.end, 6,
                     ['%s an %d von %d, Prüfsumme %d, %s' % (char_text(char), dest, src, check,
                                                            'intakt' if intact else 'beschädigt'),
                      '%s %d→%d %s' % (char_text(char), src, dest, mark), char_text(char) + mark])
        if not intact:
            self.put_ann(r.start, r.end, 7, [', '.join(reasons), 'Fehler', 'F'])

    # --- the main loop -----------------------------------------------------------

    def due(self):
        '''The sample at which to decide next, or None while nothing waits.'''
        t = self.t
        waiting = self.line.times[-1] >= self.settled and len(self.line.times) > 1
        if not waiting and self.now == 0:
            return None
        moments = [self.last_decision + CHAR_BITS * t]
        if self.now == 0:
            moments.append(self.fell + LONG_REST_BITS * t + 1)
        return int(min(moments)) + 1

    def decode(self):
        if not self.samplerate:
            raise SamplerateError('Cannot decode without samplerate.')
        ms = bit_time_ms(self.options['baud'])
        self.t = t = self.samplerate * ms / 1000.0
        (pin,) = self.wait()
        self.now = self.level(pin)
        self.record_start = self.samplenum
        self.line = Line(self.samplenum, self.now)
        self.fell = self.samplenum
        self.known = self.samplenum
        self.settled = self.samplenum
        self.roots = []     # [(frame, cost of its parse so far)]
        self.shown = {}     # starts of the frames shown
        self.readings = {}
        self.fresh = True   # nothing decided since the record began
        self.last_decision = self.samplenum
        while True:
            due = self.due()
            if due is None or due <= self.samplenum:
                conds = [{0: 'e'}] if due is None else [{0: 'e'}, {'skip': 1}]
            else:
                conds = [{0: 'e'}, {'skip': due - self.samplenum}]
            (pin,) = self.wait(conds)
            level = self.level(pin)
            if level != self.now:
                if level == 0:
                    self.fell = self.samplenum
                self.now = level
                self.line.add(self.samplenum, level)
            self.known = self.samplenum
            if due is not None and self.samplenum >= due:
                self.last_decision = self.samplenum
                self.decide()
