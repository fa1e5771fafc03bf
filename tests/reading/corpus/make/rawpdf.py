"""PDF written directly, for the operator shapes other producers write:
one Tj with Tc, a TJ array with tracking, two-glyph pieces with Tc across a
dropped space (as Ghostscript writes a word gap), one glyph per Td...Tj,
kerned pairs inside letter-spaced words, and glyphs of zero width each placed
on its own or by one TJ array."""

import zlib

from reportlab.pdfbase.pdfmetrics import getFont, stringWidth

from layout import PAGE, pages
from statements import blocks

KERNS = {"Wi": -40, "Wa": -60, "To": -80, "Tr": -50, "AV": -70, "AY": -90, "Pa": -40,
         "We": -50, "Ch": -20, "Ke": -30, "ra": -15, "ay": -20, "Yo": -70}


def pdf_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def font_name(item):
    return "Helvetica-Bold" if item.bold else "Helvetica"


def glyph_width(ch, item, zero_digits):
    if zero_digits and not item.bold and ch in "0123456789/.,-":
        return 0.0
    return stringWidth(ch, font_name(item), item.size)


def write(path, page_contents, zero_digits=False):
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    fonts = {}
    for key, base in (("F1", "Helvetica"), ("F2", "Helvetica-Bold")):
        widths = []
        for code in range(32, 127):
            w = getFont(base).face.getCharWidthFromCode(code) if hasattr(
                getFont(base).face, "getCharWidthFromCode") else stringWidth(chr(code), base, 1000)
            if zero_digits and key == "F1" and chr(code) in "0123456789/.,-":
                w = 0
            widths.append(f"{w:g}")
        fonts[key] = add(f"<< /Type /Font /Subtype /Type1 /BaseFont /{base} "
                         f"/Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 126 "
                         f"/Widths [{' '.join(widths)}] >>".encode())
    resources = f"<< /Font << /F1 {fonts['F1']} 0 R /F2 {fonts['F2']} 0 R >> >>"
    pages_id = len(objects) + 1
    objects.append(None)
    kids = []
    for content in page_contents:
        packed = zlib.compress(content.encode("latin-1"), 9)
        stream = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(packed) + packed
                     + b"\nendstream")
        kids.append(add(f"<< /Type /Page /Parent {pages_id} 0 R /MediaBox [0 0 {PAGE[0]} "
                        f"{PAGE[1]}] /Resources {resources} /Contents {stream} 0 R >>".encode()))
    objects[pages_id - 1] = (f"<< /Type /Pages /Count {len(kids)} /Kids ["
                             + " ".join(f"{k} 0 R" for k in kids) + "] >>").encode()
    catalog = add(f"<< /Type /Catalog /Pages {pages_id} 0 R >>".encode())
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, xref))
    with open(path, "wb") as f:
        f.write(out)


def draw(item, shape, cs, ws, zero_digits):
    """The operators that draw one item, starting with the pen at its left."""
    text = item.text
    if shape == "plain":
        return f"{pdf_string(text)} Tj"
    if shape == "tc":
        return f"{cs:.3f} Tc {ws:.3f} Tw {pdf_string(text)} Tj 0 Tc 0 Tw"
    if shape == "tracking":
        # Every glyph its own string, the spacing as a negative adjustment.
        adjust = -cs * 1000 / item.size
        parts = []
        for ch in text:
            parts.append(pdf_string(ch))
            extra = adjust - (ws * 1000 / item.size if ch == " " else 0)
            parts.append(f"{extra:.1f}")
        return "[" + " ".join(parts[:-1]) + "] TJ"
    if shape == "kerned":
        # Letter spacing by Tc, and the kerned pairs of a word pulled together.
        parts, piece = [], ""
        for a, b in zip(text, text[1:] + " "):
            piece += a
            if a + b in KERNS:
                parts += [pdf_string(piece), str(-KERNS[a + b])]
                piece = ""
        parts.append(pdf_string(piece))
        return f"{cs:.3f} Tc [" + " ".join(parts) + "] TJ 0 Tc"
    if shape == "gs":
        return gs_pieces(item, cs, ws, zero_digits)
    if shape == "tj":
        # One TJ array that moves the pen past each glyph the font gives no
        # width, by the width it is drawn with.
        parts = []
        for ch in text:
            parts.append(pdf_string(ch))
            if glyph_width(ch, item, zero_digits) == 0:
                parts.append(f"{-stringWidth(ch, font_name(item), 1000):.0f}")
        return "[" + " ".join(parts) + "] TJ"
    if shape == "glyphs":
        ops, x = [], 0.0
        for ch in text:
            w = glyph_width(ch, item, zero_digits)
            if ch != " ":
                ops.append(f"{pdf_string(ch)} Tj")
            step = (w if w > 0 or not zero_digits else 0.55 * item.size) + cs + (
                ws if ch == " " else 0)
            ops.append(f"{step:.4f} 0 Td")
        return "\n".join(ops)
    raise ValueError(shape)


def glyphs_of(item, cs, ws, zero_digits, x0=0.0):
    """The glyphs an item draws from x0, each (char, x, whether a gap comes
    before it)."""
    space = stringWidth(" ", font_name(item), item.size) + ws + cs
    glyphs = []
    x, gap = x0, False
    for ch in item.text:
        if ch == " ":
            x += space
            gap = True
            continue
        glyphs.append((ch, x, gap))
        x += glyph_width(ch, item, zero_digits) + cs
        gap = False
    return glyphs


def gs_pieces(item, cs, ws, zero_digits, glyphs=None):
    """Ghostscript's pdfwrite: a space is dropped and the glyphs either side
    of it are drawn as one piece whose Tc moves the second over the gap, set
    for that piece alone. `glyphs` may hold a whole row, cells and all."""
    glyphs = glyphs if glyphs is not None else glyphs_of(item, cs, ws, zero_digits)
    pieces, i = [], 0  # (x, text, tc)
    while i < len(glyphs):
        run = [glyphs[i]]
        i += 1
        while i < len(glyphs) and not glyphs[i][2]:
            run.append(glyphs[i])
            i += 1
        # a one-glyph word after the gap cannot end a pair and start another
        single_word_next = i + 1 < len(glyphs) and glyphs[i + 1][2]
        if i < len(glyphs) and not single_word_next:
            if len(run) > 1:
                pieces.append((run[0][1], "".join(g[0] for g in run[:-1]), cs))
            a, b = run[-1], glyphs[i]
            pieces.append((a[1], a[0] + b[0], b[1] - a[1] - glyph_width(a[0], item, zero_digits)))
            i += 1
            # what follows the pair up to the next gap is a run of its own
        else:
            pieces.append((run[0][1], "".join(g[0] for g in run), cs))
    ops, at = [], 0.0
    for px, text, tc in pieces:
        if px != at:
            ops.append(f"{px - at:.4f} 0 Td")
            at = px
        ops.append(f"{tc:.4f} Tc {pdf_string(text)} Tj")
    ops.append("0 Tc")
    return "\n".join(ops)


def width(item, shape, cs, ws, zero_digits):
    text = item.text
    w = sum(glyph_width(c, item, zero_digits) for c in text)
    if shape == "glyphs" and zero_digits:
        w += sum(0.55 * item.size for c in text if glyph_width(c, item, True) == 0)
    if shape == "tj" and zero_digits:
        w += sum(stringWidth(c, font_name(item), item.size) for c in text
                 if glyph_width(c, item, True) == 0)
    if shape != "plain":
        w += cs * len(text) + ws * text.count(" ")
    return w


def row_run(items, zero_digits):
    """One text run for a table row, as Ghostscript writes a line of cells
    set by one program: the gaps between cells are two-glyph pieces too."""
    items = sorted(items, key=lambda i: i.x)
    runs = []
    for item in items:
        x = item.x - (width(item, "plain", 0, 0, zero_digits) if item.align == "r" else 0)
        runs.append((x, item))
    start = runs[0][0]
    glyphs = []
    for x, item in runs:
        cell = glyphs_of(item, 0.0, 0.0, zero_digits, x - start)
        if glyphs and cell:
            cell[0] = (cell[0][0], cell[0][1], True)
        glyphs += cell
    first = items[0]
    return (f"BT /F1 {first.size:g} Tf 1 0 0 1 {start:.2f} {PAGE[1] - first.y:.2f} Tm\n"
            f"{gs_pieces(first, 0.0, 0.0, zero_digits, glyphs)}\nET")


def make(st, out, shape="plain", char_space=0.0, word_space=0.0, roles=None, zero_digits=False):
    """shape "gs-rows" draws each table row as one run of Ghostscript's
    pieces across its cells."""
    contents = []
    for page in pages(blocks(st)):
        ops = []
        if shape == "gs-rows":
            rows = {}
            for item in page:
                if item.role in ("date", "desc", "amount"):
                    rows.setdefault(item.y, []).append(item)
            ops += [row_run(items, zero_digits) for items in rows.values()]
            page = [i for i in page if i.role not in ("date", "desc", "amount")]
        for item in page:
            spaced = roles is None or item.role in roles
            cs = char_space * item.size if spaced else 0.0
            ws = word_space * item.size if spaced else 0.0
            use = "gs" if shape == "gs-rows" else shape
            use = use if spaced or use in ("gs", "glyphs") else "plain"
            x = item.x - (width(item, use, cs, ws, zero_digits) if item.align == "r" else 0)
            y = PAGE[1] - item.y
            font = "F2" if item.bold else "F1"
            ops.append(f"BT /{font} {item.size:g} Tf 1 0 0 1 {x:.2f} {y:.2f} Tm\n"
                       f"{draw(item, use, cs, ws, zero_digits)}\nET")
        contents.append("\n".join(ops) + "\n")
    write(out, contents, zero_digits)
