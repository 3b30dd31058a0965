#!/usr/bin/env python3
"""Checks a screenshot of the Windows window's client area against the
layout table of ui/uLinkwart3.ui, the one the Qt window is made from: every
control is found in the pixels (its frame, its check mark's box or its
text's ink) and must lie within 2 px of its place in the table.

Usage: window_layout.py LAYOUT.ui SCREENSHOT.ppm
The picture is a binary PPM (P6, as xwdtopnm writes it) of the client area
alone, at 96 dpi.
Prints what it found for each control; exits 1 on any control out of place.
"""

import sys
import xml.etree.ElementTree as ET

TOLERANCE = 2  # pixels
SEARCH = 5  # pixels either side of an expected edge that are looked at
COVERAGE = 0.9  # share of a line's pixels that make it a frame's edge

# Controls by how they show in the pixels.
FRAMED = {
    "QGroupBox": "Gruppe",
    "QPushButton": "Knopf",
    "QLineEdit": "Zeile",
    "QPlainTextEdit": "Memo",
    "linkwart::TEmpfangsMemo": "Memo",
    "QComboBox": "Liste",
    "linkwart::TGeraeteWahl": "Liste",
}
CHECKS = {"QRadioButton", "QCheckBox"}
LABELS = {"QLabel"}

# A group box's frame starts at the middle of its caption, not at the top of
# its place: 5 px down under Wine at the window's 11 px font. Windows draws
# it at the caption's middle as well, by its own rounding of the font's
# height, which may put it a pixel away. This offset holds for group boxes
# alone.
GROUP_FRAME_TOP = 5
# Where a label's text starts in its place at the window's fonts (Arial,
# 11 px and the bold 16 px of "aktiv"): its tallest letters' tops this far
# below the place's top, its first letter's ink this far right of its left
# edge.
LABEL_INK_TOP = 2
LABEL_INK_LEFT = 1


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6":
        raise SystemExit("window_layout: kein PPM (P6): " + path)
    width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    # xwdtopnm writes 16 bits a sample; the high byte is the colour.
    step = 2 if maxval > 255 else 1
    pixels = data[pos + 1 : pos + 1 + width * height * 3 * step : step]
    return Picture(width, height, pixels)


class Picture:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels
        counts = {}
        for i in range(0, len(pixels), 3 * 7):
            colour = pixels[i : i + 3]
            counts[colour] = counts.get(colour, 0) + 1
        self.background = max(counts, key=counts.get)

    def ink(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return False
        i = 3 * (y * self.width + x)
        return self.pixels[i : i + 3] != self.background

    def column_coverage(self, x, y0, y1):
        return sum(self.ink(x, y) for y in range(y0, y1)) / max(1, y1 - y0)

    def row_coverage(self, y, x0, x1):
        return sum(self.ink(x, y) for x in range(x0, x1)) / max(1, x1 - x0)

    def ink_box(self, x0, y0, x1, y1):
        """The smallest box around every pixel of ink in [x0, x1) x [y0, y1)."""
        points = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if self.ink(x, y)]
        if not points:
            return None
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        return min(xs), min(ys), max(xs), max(ys)


def layout(path):
    """Each control of the table: name, class and place in the client area
    (x, y, width, height); a control inside a group box sits at the box's
    place plus its own."""
    controls = []

    def walk(widget, dx, dy):
        for child in widget.findall("widget"):
            rect = child.find("property[@name='geometry']/rect")
            x, y, w, h = (int(rect.find(k).text) for k in ("x", "y", "width", "height"))
            controls.append((child.get("name"), child.get("class"), (dx + x, dy + y, w, h)))
            walk(child, dx + x, dy + y)

    form = ET.parse(path).getroot().find("widget")
    rect = form.find("property[@name='geometry']/rect")
    size = int(rect.find("width").text), int(rect.find("height").text)
    walk(form, 0, 0)
    return size, controls


def edge(expected, outward, coverage):
    """The frame's outermost line near `expected`: scanned from outside in,
    the first line `coverage` marks as ink. `outward` is -1 for a left or top
    edge, +1 for a right or bottom one."""
    for offset in range(SEARCH, -SEARCH - 1, -1):
        position = expected + outward * offset
        if coverage(position) >= COVERAGE:
            return position
    return None


def off(found, expected):
    return found is None or abs(found - expected) > TOLERANCE


def check_frame(picture, name, kind, place):
    """The four edges of a control's frame, each along the middle half of its
    side (away from corners, captions and scroll buttons)."""
    x, y, w, h = place
    top = y + GROUP_FRAME_TOP if kind == "Gruppe" else y
    xa, xb = x + w // 4, x + 3 * w // 4
    ya, yb = top + (y + h - top) // 4, top + 3 * (y + h - top) // 4
    expected = (x, top, x + w - 1, y + h - 1)
    found = (
        edge(x, -1, lambda p: picture.column_coverage(p, ya, yb)),
        edge(top, -1, lambda p: picture.row_coverage(p, xa, xb)),
        edge(x + w - 1, 1, lambda p: picture.column_coverage(p, ya, yb)),
        edge(y + h - 1, 1, lambda p: picture.row_coverage(p, xa, xb)),
    )
    shown = " ".join("?" if f is None else str(f) for f in found)
    print(f"{name:12} Rahmen soll {expected}, ist ({shown})")
    sides = [n for n, f, e in zip(("links", "oben", "rechts", "unten"), found, expected) if off(f, e)]
    return [f"{name}: Rahmen nicht auf ±{TOLERANCE} px an seinem Platz ({', '.join(sides)})"] if sides else []


def check_box(picture, name, place):
    """A radio button's or check box's box: at the place's left edge, in the
    middle of its height (drawn about 13 px square by Windows and Wine)."""
    x, y, _, h = place
    found = picture.ink_box(x - 3, y - SEARCH, x + 13, y + h + SEARCH)
    centre = y + (h - 1) // 2
    expected = (x, centre - 6, x + 12, centre + 6)
    print(f"{name:12} Kästchen soll {expected}, ist {found}")
    if found is None or any(off(f, e) for f, e in zip(found, expected)):
        return [f"{name}: Kästchen nicht auf ±{TOLERANCE} px an seinem Platz"]
    return []


def check_label(picture, name, place):
    """A label's text: its ink starts at the place's left and top (by the
    font's measures above) and stays inside the place."""
    x, y, w, h = place
    found = picture.ink_box(x - SEARCH, y - SEARCH, x + w + 3, y + h + SEARCH)
    expected = (x + LABEL_INK_LEFT, y + LABEL_INK_TOP)
    print(f"{name:12} Text ab soll {expected}, Tinte ist {found}")
    if found is None:
        return [f"{name}: kein Text zu sehen"]
    if any(off(f, e) for f, e in zip(found[:2], expected)):
        return [f"{name}: Text beginnt nicht auf ±{TOLERANCE} px an seinem Platz"]
    if found[2] >= x + w or found[3] >= y + h:
        return [f"{name}: Text ragt aus seinem Platz"]
    return []


def main(argv):
    if len(argv) != 3:
        raise SystemExit("Aufruf: window_layout.py LAYOUT.ui BILD.ppm")
    size, controls = layout(argv[1])
    picture = read_ppm(argv[2])
    faults = []
    if (picture.width, picture.height) != size:
        faults.append(f"Bild {picture.width}x{picture.height}, Innenfläche laut Tabelle {size[0]}x{size[1]}")
    for name, cls, place in controls:
        if cls in FRAMED:
            faults += check_frame(picture, name, FRAMED[cls], place)
        elif cls in CHECKS:
            faults += check_box(picture, name, place)
        elif cls in LABELS:
            faults += check_label(picture, name, place)
        else:
            faults.append(f"{name}: unbekannte Art {cls}")
    for fault in faults:
        print("FEHLER " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
