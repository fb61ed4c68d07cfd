#!/usr/bin/env python3
"""Draws Framewright's button pictures and icon and writes them as resources.

Every picture is drawn here in the 16-colour palette and written byte by byte
(BMP, ICO and PNG), so the files need nothing but the standard library to
remake. Run from anywhere:  python3 tools/make_pictures.py
"""

import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "src", "ui", "resources")

# The standard 16-colour palette in the order 4-bit bitmaps use it.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# Letters of the pixel art below; "." leaves the pixel to what lies beneath.
ART_COLOURS = {
    "k": BLACK, "r": DARK_RED, "g": DARK_GREEN, "o": OLIVE, "n": NAVY, "p": PURPLE,
    "t": TEAL, "s": SILVER, "d": GREY, "R": RED, "G": GREEN, "Y": YELLOW, "B": BLUE,
    "M": MAGENTA, "C": CYAN, "W": WHITE,
}

FACE = SILVER


class Layer:
    """A grid of palette indices; None is a see-through pixel."""

    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def Get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y][x]
        return None

    def Put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def Rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.Put(x, y, colour)

    def Ellipse(self, cx, cy, rx, ry, colour):
        for y in range(self.height):
            for x in range(self.width):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.Put(x, y, colour)

    def Art(self, rows, x0=0, y0=0):
        """Paints pixel art: one string per row, one letter per pixel."""
        for dy, row in enumerate(rows):
            for dx, letter in enumerate(row):
                if letter != ".":
                    self.Put(x0 + dx, y0 + dy, ART_COLOURS[letter])
        return self

    def Outline(self, colour):
        """Rings every painted area with colour on its see-through neighbours."""
        ring = []
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x] is not None:
                    continue
                if any(self.Get(x + dx, y + dy) is not None
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    ring.append((x, y))
        for x, y in ring:
            self.Put(x, y, colour)
        return self

    def Paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                if other.pixels[y][x] is not None:
                    self.Put(x0 + x, y0 + y, other.pixels[y][x])
        return self

    def Rows(self):
        return [[BLACK if p is None else p for p in row] for row in self.pixels]


def FromArt(rows):
    layer = Layer(max(len(r) for r in rows), len(rows))
    return layer.Art(rows)


# --- The symbols of the small buttons: 12 x 12, inside the focus frame. ---

SMALL_SYMBOL = 12
BIG_SYMBOL = 20

FLOPPY = [
    "kkkkkkkkkkk.",
    "knWWWWWWWWnk",
    "knWddddddWnk",
    "knWWWWWWWWnk",
    "knWddddddWnk",
    "knWWWWWWWWnk",
    "knnnnnnnnnnk",
    "knnssssssnnk",
    "knnskkssssnk",
    "knnskkssssnk",
    "knnssssssnnk",
    "kkkkkkkkkkkk",
]

SMALL_FLOPPY = [
    "kkkkkkkkk",
    "knWWWWWnk",
    "knWdddWnk",
    "knWWWWWnk",
    "knnnnnnnk",
    "knsssssnk",
    "knskkssnk",
    "knsssssnk",
    "kkkkkkkkk",
]


def SymbolFileNew():
    return FromArt([
        "..kkkkkkk...",
        "..kWWWWWkk..",
        "..kWWWWWkWk.",
        "..kWWWWWkkkk",
        "..kWWWWWWWWk",
        "..kWWWWWWWWk",
        "..kWWWWWWWWk",
        "..kWWWWWWWWk",
        "..kWWWWWWWWk",
        "..kWWWWWWWWk",
        "..kWWWWWWWWk",
        "..kkkkkkkkkk",
    ])


def SymbolFileOpen():
    return FromArt([
        ".........k..",
        ".........kk.",
        "......kkkkkk",
        ".....k...kk.",
        ".kkk.k...k..",
        "kYWYkkkkk...",
        "kWYYYYYYk...",
        "kYYkkkkkkkkk",
        "kYkYYYYYYYk.",
        "kkYYYYYYYk..",
        "kkYYYYYYk...",
        "kkkkkkkkk...",
    ])


def SymbolFileSave():
    return FromArt(FLOPPY)


def SymbolFileSaveAs():
    layer = Layer(SMALL_SYMBOL, SMALL_SYMBOL).Art(SMALL_FLOPPY)
    return layer.Art([
        ".kk..kk..kk.",
        "kYYkkYYkkYYk",
        "kYYkkYYkkYYk",
        ".kk..kk..kk.",
    ], 0, 8)


def SymbolFileMerge():
    layer = Layer(SMALL_SYMBOL, SMALL_SYMBOL).Art(SMALL_FLOPPY)
    return layer.Art([
        "..kkk..",
        "..kYk..",
        "kkkYkkk",
        "kYYYYYk",
        "kkkYkkk",
        "..kYk..",
        "..kkk..",
    ], 5, 5)


def SymbolHelp():
    return FromArt([
        ".kkkkkkkkk..",
        "kMpppppppkk.",
        "kMppWWWppkWk",
        "kMpWpppWpkWk",
        "kMpppppWpkWk",
        "kMppppWppkWk",
        "kMpppWpppkWk",
        "kMpppWpppkWk",
        "kMpppppppkWk",
        "kMpppWpppkWk",
        "kkkkkkkkkkWk",
        ".kkkkkkkkkkk",
    ])


def SymbolAbout():
    return FromArt([
        "....kkkkk...",
        "...kYYYYYk..",
        "..kYYkkkYYk.",
        "..kYYk.kYYk.",
        "...kk.kYYk..",
        ".....kYYk...",
        "....kYYk....",
        "....kYYk....",
        ".....kk.....",
        "....kkkk....",
        "....kYYk....",
        "....kkkk....",
    ])


def SymbolClose():
    return FromArt([
        "............",
        "..........gg",
        ".........gGg",
        "........gGGg",
        ".g.....gGGg.",
        "gGg...gGGg..",
        "gGGg.gGGg...",
        ".gGGgGGg....",
        "..gGGGg.....",
        "...gGg......",
        "....g.......",
        "............",
    ])


# --- The symbols of the edit buttons: 20 x 20. ---

def SymbolEditAdd():
    layer = Layer(BIG_SYMBOL, BIG_SYMBOL)
    layer.Ellipse(9.5, 9.5, 9.2, 9.2, DARK_RED)
    layer.Rect(8, 4, 11, 15, WHITE)
    layer.Rect(4, 8, 15, 11, WHITE)
    ring = Layer(BIG_SYMBOL, BIG_SYMBOL)
    ring.Ellipse(9.5, 9.5, 8.6, 8.6, DARK_RED)
    ring.Outline(BLACK)
    for y in range(BIG_SYMBOL):
        for x in range(BIG_SYMBOL):
            if ring.Get(x, y) == BLACK and layer.Get(x, y) is not None:
                layer.Put(x, y, BLACK)
    return layer


def SymbolEditMove():
    layer = Layer(BIG_SYMBOL, BIG_SYMBOL)
    for row in range(7):  # the two heads, 13 pixels at their base
        layer.Rect(9 - row, 1 + row, 10 + row, 1 + row, YELLOW)
        layer.Rect(9 - row, 18 - row, 10 + row, 18 - row, YELLOW)
    layer.Rect(7, 8, 12, 11, YELLOW)
    return layer.Outline(BLACK)


def SymbolEditDelete():
    layer = Layer(BIG_SYMBOL, BIG_SYMBOL)
    for y in range(2, 18):
        for x in range(2, 18):
            if abs(x - y) <= 1.6 or abs(x + y - 19) <= 1.6:
                layer.Put(x, y, BLUE)
    return layer.Outline(NAVY)


def SymbolEditReplace():
    layer = Layer(BIG_SYMBOL, BIG_SYMBOL)
    layer.Rect(1, 2, 11, 5, GREEN)
    layer.Rect(1, 14, 11, 17, CYAN)
    layer.Outline(BLACK)
    return layer.Art([
        "kkkk.....",
        "RRRRkk...",
        "kkkkRRk..",
        "....kkRk.",
        ".....kRk.",
        "......kRk",
        "......kRk",
        "......kRk",
        "......kRk",
        ".k...kRk.",
        ".Rk..kRk.",
        ".RRkkRk..",
        ".RRRRk...",
        ".RRkk....",
        ".Rk......",
        ".k.......",
    ], 11, 2)


def SymbolEditMultiplier():
    layer = Layer(BIG_SYMBOL, BIG_SYMBOL).Art([
        "GGGG........GGGG",
        "GGGGG......GGGGG",
        "GGGGGG....GGGGGG",
        "GGGGGGG..GGGGGGG",
        "GGG.GGGGGGGG.GGG",
        "GGG..GGGGGG..GGG",
        "GGG...GGGG...GGG",
        "GGG....GG....GGG",
        "GGG..........GGG",
        "GGG..........GGG",
        "GGG..........GGG",
        "GGG..........GGG",
        "GGG..........GGG",
        "GGG..........GGG",
        "GGG..........GGG",
    ], 2, 2)
    return layer.Outline(DARK_GREEN)


def SymbolEditComment():
    layer = Layer(BIG_SYMBOL, BIG_SYMBOL)
    layer.Ellipse(10.5, 7.0, 8.8, 6.3, WHITE)
    layer.Ellipse(4.5, 15.0, 1.8, 1.5, WHITE)
    layer.Ellipse(1.5, 18.0, 0.9, 0.9, WHITE)
    layer.Outline(BLACK)
    for y, x0, x1 in ((4, 5, 15), (7, 4, 17), (10, 6, 13)):
        layer.Rect(x0, y, x1, y, BLUE)
    return layer


def SymbolEditReset():
    return FromArt([
        "............kkkkkkkk",
        "............kddddddk",
        "............kkkkkkkk",
        "...............kk...",
        "...............kk...",
        "....kkkk.......kk...",
        "...k....k......kk...",
        "..kkk....k..kkkkkkkk",
        "..kRk....kkkkYoooook",
        ".kRRRk......kYoooook",
        ".kRRRk......kYoooook",
        ".kRRRk......kYoooook",
        ".kkkkk......kYoooook",
        ".kRRRk......kYoooook",
        ".kRRRk......kYoooook",
        ".kkkkk......kYoooook",
        ".kRRRk......kYoooook",
        ".kRRRk......kYoooook",
        ".kkkkk......kkkkkkkk",
        "....................",
    ])


# caption, picture letters, size in pixels, symbol
BUTTONS = [
    ("FILE_NEW", "UDF", 20, SymbolFileNew),
    ("FILE_OPEN", "UDF", 20, SymbolFileOpen),
    ("FILE_SAVE", "UDF", 20, SymbolFileSave),
    ("FILE_SAVE_AS", "UDF", 20, SymbolFileSaveAs),
    ("FILE_MERGE", "UDF", 20, SymbolFileMerge),
    ("HELP", "UDF", 20, SymbolHelp),
    ("ABOUT", "UDF", 20, SymbolAbout),
    ("CLOSE", "UDF", 20, SymbolClose),
    ("EDIT_ADD", "UDF", 30, SymbolEditAdd),
    ("EDIT_MOVE", "UDFX", 30, SymbolEditMove),
    ("EDIT_DELETE", "UDFX", 30, SymbolEditDelete),
    ("EDIT_REPLACE", "UDFX", 30, SymbolEditReplace),
    ("EDIT_MULTIPLIER", "UDFX", 30, SymbolEditMultiplier),
    ("EDIT_COMMENT", "UDF", 30, SymbolEditComment),
    ("EDIT_RESET", "UDFX", 30, SymbolEditReset),
]


# --- The button look. ---

def ButtonFace(size, sunken):
    """A grey face with a two-pixel edge, lit from the top left when raised."""
    face = Layer(size, size, FACE)
    last = size - 1
    outer_lit, outer_dark = (BLACK, WHITE) if sunken else (WHITE, BLACK)
    inner_lit, inner_dark = (GREY, FACE) if sunken else (FACE, GREY)
    face.Rect(0, 0, last, 0, outer_lit)
    face.Rect(0, 0, 0, last, outer_lit)
    face.Rect(1, 1, last - 1, 1, inner_lit)
    face.Rect(1, 1, 1, last - 1, inner_lit)
    face.Rect(0, last, last, last, outer_dark)
    face.Rect(last, 0, last, last, outer_dark)
    face.Rect(1, last - 1, last - 1, last - 1, inner_dark)
    face.Rect(last - 1, 1, last - 1, last - 1, inner_dark)
    return face


def FocusFrame(layer, inset):
    """The dotted frame: every other pixel of the ring, as a focus rectangle draws it."""
    last = layer.width - 1 - inset
    for i in range(inset, last + 1):
        for x, y in ((i, inset), (i, last), (inset, i), (last, i)):
            if (x + y) % 2 == 0:
                layer.Put(x, y, BLACK)


def Disabled(symbol):
    """The symbol embossed in grey: white and face-coloured pixels drop out."""
    shape = Layer(symbol.width + 1, symbol.height + 1)
    ink = [(x, y) for y in range(symbol.height) for x in range(symbol.width)
           if symbol.Get(x, y) not in (None, WHITE, FACE)]
    for x, y in ink:
        shape.Put(x + 1, y + 1, WHITE)
    for x, y in ink:
        shape.Put(x, y, GREY)
    return shape


def ButtonPicture(size, letter, symbol):
    inset = 3 if size == 20 else 4
    picture = ButtonFace(size, letter == "D")
    origin = (size - symbol.width) // 2
    if letter == "D":
        picture.Paste(symbol, origin + 1, origin + 1)
    elif letter == "X":
        picture.Paste(Disabled(symbol), origin, origin)
    else:
        picture.Paste(symbol, origin, origin)
    if letter == "F":
        FocusFrame(picture, inset)
    return picture


# --- The icon: a strip of film with a frame number. ---

DIGITS = {
    "2": ["kkk", "..k", "kkk", "k..", "kkk"],
    "4": ["k.k", "k.k", "kkk", "..k", "..k"],
}


def Icon(size):
    unit = max(1, size // 16)
    icon = Layer(size, size)
    top, bottom = 2 * unit, size - 1 - 2 * unit
    icon.Rect(0, top, size - 1, bottom, BLACK)
    hole_rows = ((top + unit, top + 2 * unit - 1), (bottom - 2 * unit + 1, bottom - unit))
    for x in range(unit, size, 3 * unit):
        for y0, y1 in hole_rows:
            icon.Rect(x, y0, min(size - 1, x + 2 * unit - 1), y1, WHITE)
    frame_top, frame_bottom = top + 3 * unit, bottom - 3 * unit
    side = 3 * unit
    icon.Rect(0, frame_top, side - 1 - unit // 2, frame_bottom, TEAL)
    icon.Rect(size - side + unit // 2, frame_top, size - 1, frame_bottom, TEAL)
    icon.Rect(side + unit // 2, frame_top, size - 1 - side - unit // 2, frame_bottom, YELLOW)
    DrawNumber(icon, "24", unit, frame_top, frame_bottom)
    return icon


def DrawNumber(icon, text, unit, frame_top, frame_bottom):
    width = (4 * len(text) - 1) * unit
    x = (icon.width - width) // 2
    y = (frame_top + frame_bottom + 1 - 5 * unit) // 2
    for letter in text:
        for row, line in enumerate(DIGITS[letter]):
            for col, pixel in enumerate(line):
                if pixel == "k":
                    icon.Rect(x + col * unit, y + row * unit,
                              x + (col + 1) * unit - 1, y + (row + 1) * unit - 1, BLACK)
        x += 4 * unit


# --- File formats. ---

def PaletteBytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def PackedRows(rows, bits):
    """Bottom-up rows of 4-bit or 1-bit pixels, each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        per_byte = 8 // bits
        for i in range(0, len(row), per_byte):
            byte = 0
            for j in range(per_byte):
                value = row[i + j] if i + j < len(row) else 0
                byte |= value << (8 - bits * (j + 1))
            line.append(byte)
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def InfoHeader(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def BmpBytes(layer):
    pixels = PackedRows(layer.Rows(), 4)
    offset = 14 + 40 + 16 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + InfoHeader(layer.width, layer.height, len(pixels)) + PaletteBytes() + pixels


def IcoImage(layer):
    colours = PackedRows(layer.Rows(), 4)
    mask_rows = [[1 if p is None else 0 for p in row] for row in layer.pixels]
    mask = PackedRows(mask_rows, 1)
    # An icon's header counts the colour and mask rows together, hence twice the height.
    header = InfoHeader(layer.width, 2 * layer.height, len(colours) + len(mask))
    return header + PaletteBytes() + colours + mask


def IcoBytes(layers):
    images = [IcoImage(layer) for layer in layers]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for layer, image in zip(layers, images):
        out += struct.pack("<BBBBHHII", layer.width % 256, layer.height % 256, 16, 0, 1, 4,
                           len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def PngBytes(layer):
    raw = bytearray()
    for row in layer.pixels:
        raw.append(0)  # no filter
        for p in row:
            raw += bytes(PALETTE[p]) + b"\xff" if p is not None else b"\0\0\0\0"
    def Chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", layer.width, layer.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", ihdr)
            + Chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + Chunk(b"IEND", b""))


def SvgBytes(layer):
    """The picture as squares of colour, one rectangle per run of a row, so
    that it scales to any size with the edges of the pixel art."""
    rects = []
    for y, row in enumerate(layer.pixels):
        x = 0
        while x < layer.width:
            colour = row[x]
            end = x
            while end < layer.width and row[end] == colour:
                end += 1
            if colour is not None:
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((x, y, end - x) + PALETTE[colour]))
            x = end
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
            ' shape-rendering="crispEdges">\n%s\n</svg>\n'
            % (layer.width, layer.height, layer.width, layer.height, "\n".join(rects))
            ).encode("ascii")


# The sizes desktops and software centres ask for; every one a multiple of
# the 16-pixel drawing, which the scalable copy is.
ICON_PNG_SIZES = (16, 32, 48, 64, 128, 256)


def Pictures():
    """Every button picture by file name, in the order of the button table."""
    for caption, letters, size, draw in BUTTONS:
        symbol = draw()
        for letter in letters:
            yield "%s%s.bmp" % (caption, letter), ButtonPicture(size, letter, symbol)


def Write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    names = []
    for name, picture in Pictures():
        Write(os.path.join(RESOURCES, "bitmaps", name), BmpBytes(picture))
        names.append(name)
    Write(os.path.join(RESOURCES, "framewright.ico"), IcoBytes([Icon(32), Icon(16)]))
    for size in ICON_PNG_SIZES:
        Write(os.path.join(RESOURCES, "icons", "framewright-%d.png" % size), PngBytes(Icon(size)))
    Write(os.path.join(RESOURCES, "icons", "framewright.svg"), SvgBytes(Icon(16)))
    print("wrote %d button pictures and the icon under %s" % (len(names), RESOURCES))
    print("a new or renamed file must also be listed in the resources of CMakeLists.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
