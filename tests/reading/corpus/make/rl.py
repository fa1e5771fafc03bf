"""reportlab: text objects with character and word spacing, or one
drawString per glyph."""

from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas

from layout import PAGE, pages
from statements import blocks


def font(item):
    return "Helvetica-Bold" if item.bold else "Helvetica"


def width(item, char_space, word_space):
    return (stringWidth(item.text, font(item), item.size) + char_space * len(item.text)
            + word_space * item.text.count(" "))


def make(st, out, char_space=0.0, word_space=0.0, per_glyph=False, roles=None):
    """char_space and word_space in em; roles: the roles they apply to (all
    when None)."""
    c = canvas.Canvas(out, pagesize=PAGE, invariant=1, pageCompression=1)
    c.setCreator("reportlab")
    for page in pages(blocks(st)):
        for item in page:
            spaced = roles is None or item.role in roles
            cs = char_space * item.size if spaced else 0.0
            ws = word_space * item.size if spaced else 0.0
            x = item.x - (width(item, cs, ws) if item.align == "r" else 0)
            y = PAGE[1] - item.y
            if per_glyph:
                c.setFont(font(item), item.size)
                for ch in item.text:
                    if ch != " ":
                        c.drawString(x, y, ch)
                    x += stringWidth(ch, font(item), item.size) + cs + (ws if ch == " " else 0)
            else:
                t = c.beginText(x, y)
                t.setFont(font(item), item.size)
                t.setCharSpace(cs)
                t.setWordSpace(ws)
                t.textOut(item.text)
                c.drawText(t)
        c.showPage()
    c.save()
