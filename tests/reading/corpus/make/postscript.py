"""Hand-written PostScript through ps2pdf, drawing each piece of text with
one operator shape: show, ashow, widthshow, awidthshow, kshow, or one show
per glyph."""

from reportlab.pdfbase.pdfmetrics import stringWidth

from layout import PAGE, pages
from statements import blocks


def ps_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def font(item):
    return "Helvetica-Bold" if item.bold else "Helvetica"


def source(st, shape="show", char_space=0.0, word_space=0.0, roles=None):
    """char_space, word_space in em; kshow adds char_space between glyphs from
    its procedure."""
    out = ["%!PS-Adobe-3.0", f"%%BoundingBox: 0 0 {PAGE[0]} {PAGE[1]}",
           "%%Creator: corpus", "%%EndComments",
           "/F { findfont exch scalefont setfont } bind def"]
    for number, page in enumerate(pages(blocks(st)), 1):
        out.append(f"%%Page: {number} {number}")
        for item in page:
            spaced = roles is None or item.role in roles
            cs = char_space * item.size if spaced else 0.0
            ws = word_space * item.size if spaced else 0.0
            use = shape if spaced else "show"
            w = stringWidth(item.text, font(item), item.size)
            if use in ("ashow", "awidthshow", "kshow", "glyphs"):
                w += cs * (len(item.text) - (1 if use == "kshow" else 0))
            if use in ("widthshow", "awidthshow"):
                w += ws * item.text.count(" ")
            x = item.x - (w if item.align == "r" else 0)
            y = PAGE[1] - item.y
            out.append(f"{item.size:g} /{font(item)} F {x:.2f} {y:.2f} moveto")
            s = ps_string(item.text)
            if use == "show":
                out.append(f"{s} show")
            elif use == "ashow":
                out.append(f"{cs:.3f} 0 {s} ashow")
            elif use == "widthshow":
                out.append(f"{ws:.3f} 0 32 {s} widthshow")
            elif use == "awidthshow":
                out.append(f"{ws:.3f} 0 32 {cs:.3f} 0 {s} awidthshow")
            elif use == "kshow":
                out.append(f"{{pop pop {cs:.3f} 0 rmoveto}} {s} kshow")
            else:
                gx = x
                for ch in item.text:
                    if ch != " ":
                        out.append(f"{gx:.2f} {y:.2f} moveto {ps_string(ch)} show")
                    gx += stringWidth(ch, font(item), item.size) + cs
        out.append("showpage")
    out.append("%%EOF")
    return "\n".join(out) + "\n"
