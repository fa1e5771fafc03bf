"""Statements whose word breaks only the glyphs' geometry shows: letter
spacing wider than a word gap of plain text, digits of zero width placed by
one TJ array, one-letter words each drawn by an operator of their own, and a
pair of letters set far from the rest of a letter-spaced line."""

from reportlab.pdfbase.pdfmetrics import stringWidth

import groff
import layout
import rawpdf
from layout import PAGE, pages
from statements import Account, Statement, blocks, card, rows_of, with_balances


def short_words():
    """One-letter words and a pair set apart at a description's end."""
    rows = with_balances(180000, rows_of(2026, 8, [
        (3, "PAYMENT TO A B C", -25000),
        (4, "X Y Z LTD", -4512),
        (6, "UNIT 4 B 7 FEE", -1500),
        (10, "DEPOSIT", 120000),
        (11, "AMZN Mktp CA", -2899),
        (14, "A 1 AUTO PARTS", -6120),
        (18, "TRANSFER FROM J Q SAVINGS", 30000),
        (21, "AMZN Mktp US", -1450),
        (27, "INTEREST PAID", 41)]))
    return Statement("Lakeshore Federal Credit Union", ((2026, 8, 1), (2026, 8, 31)),
                     [Account("Share Draft Checking 4410", "running", 180000, rows)])


def dates_with_twins():
    """Dates and amounts with a digit twice in a row: 04/11, 1,100.00."""
    rows = with_balances(211000, rows_of(2026, 4, [
        (1, "DEPOSIT ACH PAYROLL", 110000),
        (11, "CHECK 1118", -11100),
        (11, "GROCERY STORE 0044", -4411),
        (22, "TRANSFER TO SAVINGS", -22000),
        (23, "ATM WITHDRAWAL", -6000),
        (30, "INTEREST PAID", 11)]))
    return Statement("Riverbend Community Bank", ((2026, 4, 1), (2026, 4, 30)),
                     [Account("Everyday Checking", "running", 211000, rows)])


FAR_LAST = {"AMZN Mktp CA": 1.8, "AMZN Mktp US": 1.8}


def ps_words(st, char_space=0.0):
    """PostScript through ps2pdf that shows each word of a piece of text by
    an ashow of its own, as Ghostscript and groff place words; a text of
    FAR_LAST has its last word set further apart, as a card statement pads a
    merchant's name before its country."""
    out = ["%!PS-Adobe-3.0", f"%%BoundingBox: 0 0 {PAGE[0]} {PAGE[1]}", "%%EndComments",
           "/F { findfont exch scalefont setfont } bind def"]
    for number, page in enumerate(pages(blocks(st)), 1):
        out.append(f"%%Page: {number} {number}")
        for item in page:
            font = "Helvetica-Bold" if item.bold else "Helvetica"
            cs = char_space * item.size if item.role == "desc" else 0.0
            space = stringWidth(" ", font, item.size)
            words = item.text.split(" ")
            width = (sum(stringWidth(w, font, item.size) + cs * len(w) for w in words)
                     + space * (len(words) - 1))
            x = item.x - (width if item.align == "r" else 0)
            y = PAGE[1] - item.y
            out.append(f"{item.size:g} /{font} F")
            for i, word in enumerate(words):
                if i == len(words) - 1 and item.text in FAR_LAST:
                    x += FAR_LAST[item.text] * item.size
                if word:
                    out.append(f"{x:.2f} {y:.2f} moveto {cs:.3f} 0 {rawpdf.pdf_string(word)} ashow")
                    x += stringWidth(word, font, item.size) + cs * len(word)
                x += space
        out.append("showpage")
    out.append("%%EOF")
    return "\n".join(out) + "\n"


def ps(st, char_space=0.0):
    return lambda out, work, env: groff.ps2pdf(ps_words(st, char_space).encode(), out, env)


def raw(st, date_width=0, **kw):
    """date_width: room for a card's dates, in points, where spacing as wide
    as 0.8 em would set them over the descriptions."""
    def make(out, work, env):
        columns = layout.COLUMN_X[3]
        if date_width:
            layout.COLUMN_X[3] = [columns[0], columns[0] + date_width, columns[2]]
        try:
            rawpdf.make(st, out, **kw)
        finally:
            layout.COLUMN_X[3] = columns
    return make


SW, TW, CA0 = short_words(), dates_with_twins(), card()

# name: (statement, maker)
STATEMENTS = {
    "ps-words": (SW, ps(SW)),
    "ps-words-ashow-010-desc": (SW, ps(SW, 0.1)),
    "ps-words-ashow-020-desc": (SW, ps(SW, 0.2)),
    "raw-tc-060": (CA0, raw(CA0, shape="tc", char_space=0.6)),
    "raw-tc-080": (CA0, raw(CA0, date_width=80, shape="tc", char_space=0.8)),
    "raw-zero-width-tj": (TW, raw(TW, shape="tj", zero_digits=True)),
}
