"""Statements whose wording the reader has to know, each in the form that
reads today and in the form banks and typesetting print: minus signs and
dashes other than the hyphen, a second account named by a masked number, a
card known only by its summary, a statement date in place of a period,
ligatures in the descriptions (also as WeasyPrint shapes them, written again
by Ghostscript), a period printed day first, a watermark
drawn at a slant across the rows and a card's reference and account numbers
printed after the description. Set by
reportlab with a TrueType font (for the characters outside Latin-1) and by
WeasyPrint."""

import html
import subprocess

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

from layout import PAGE, pages

FONTS = {False: ("DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
         True: ("DejaVuSans-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}


class Wording:
    """Blocks as statements.blocks gives them, and the truth rows."""

    def __init__(self, bank):
        self.blocks = [("text", bank, True)]
        self.truth = []
        self.watermark = None  # text drawn large, faded and slanted over the page

    def text(self, *lines, bold=False):
        self.blocks += [("text", line, bold) for line in lines]

    def ledger(self, opening, rows, minus="-", balances=True, split=False, card=False):
        """rows: (date as printed, (y, m, d), description as printed, truth
        description, cents, positive for money in)."""
        balance = opening
        cells = []
        for printed, day, desc, truth_desc, cents in rows:
            balance += -cents if card else cents
            if split:
                cell = [money(-cents) if cents < 0 else "", money(cents) if cents > 0 else ""]
            elif card:
                cell = [money(-cents, minus)]
            else:
                cell = [money(cents, minus)]
            cells.append([printed, desc] + cell + ([money(balance, minus)] if balances else []))
            y, m, d = day
            self.truth.append([f"{y:04d}-{m:02d}-{d:02d}", truth_desc, f"{cents / 100:.2f}",
                               f"{balance / 100:.2f}" if balances and not card else ""])
        heads = [("Date", "l"), ("Description", "l")]
        heads += [("Withdrawals", "r"), ("Deposits", "r")] if split else [("Amount", "r")]
        heads += [("Balance", "r")] if balances else []
        self.blocks.append(("table", heads, cells, ["date", "desc"] + ["amount"] * (len(heads) - 2)))
        return balance

    def truth_csv(self):
        lines = ["date,description,amount,balance"]
        lines += [",".join(row) for row in self.truth]
        return "\n".join(lines) + "\n"


def money(cents, minus="-"):
    text = f"{abs(cents) // 100:,}.{abs(cents) % 100:02d}"
    return minus + text if cents < 0 else text


def dated(year, month, items, printed):
    return [(printed(year, month, d), (year, month, d), desc, truth, cents)
            for d, desc, truth, cents in items]


def slash(year, month, day):
    return f"{month:02d}/{day:02d}/{year}"


# --- Contents ----------------------------------------------------------------

def minus_signs(minus, dash):
    """A checking account whose debits and period print `minus` and `dash`."""
    w = Wording("Kestrel Valley Bank")
    w.text(f"Statement Period: 04/01/2026 {dash} 04/30/2026")
    w.text("Everyday Checking", bold=True)
    w.text("Account Number: XXXXXX2291")
    rows = [(2, "PAYROLL DEPOSIT ORCHARD LABS", None, 196214),
            (6, "RENT PAYMENT HILLCREST APTS", None, -90867),
            (13, "GROCERY MART 0117", None, -6415),
            (21, "ELECTRIC COOP AUTOPAY", None, -11250),
            (28, "INTEREST PAID", None, 41)]
    rows = [(d, desc, desc, c) for d, desc, _, c in rows]
    opening = 148213
    closing = opening + sum(r[3] for r in rows)
    w.text(f"Beginning balance {money(opening, minus)}", f"Ending balance {money(closing, minus)}")
    w.ledger(opening, dated(2026, 4, rows, slash), minus)
    return w


def masked_accounts(style):
    """A checking and a savings account, each named by a heading."""
    headings = {
        "number": ("Checking Account", "Account Number: XXXXXX4410",
                   "Savings Account", "Account Number: XXXXXX8559"),
        "masked": ("Checking Account XXXXXX4410", None, "Savings Account XXXXXX8559", None),
        "bullets": ("Checking \u2022\u2022\u2022\u20224410", None,
                    "Savings \u2022\u2022\u2022\u20224425", None),
        "ending": ("Checking Account ending in 4410", None, "Savings Account ending in 8559", None),
        "dash": ("Checking - 4410", None, "Savings - 8559", None),
    }[style]
    w = Wording("Pinecrest Federal Savings")
    w.text("Statement Period: 05/01/2026 - 05/31/2026")
    accounts = [(120000, [(2, "PAYROLL DEPOSIT BRISTLE ANALYTICS", 200000),
                          (6, "TRANSFER TO SAVINGS", -50000),
                          (19, "DEBIT CARD DULUTH FOOD COOP", -8425)]),
                (500000, [(6, "TRANSFER FROM CHECKING", 50000),
                          (31, "INTEREST PAID", 412)])]
    for (opening, items), name, number in zip(accounts, headings[0::2], headings[1::2]):
        w.text(name, bold=True)
        if number:
            w.text(number)
        closing = opening + sum(c for _, _, c in items)
        w.text(f"Beginning balance {money(opening)}", f"Ending balance {money(closing)}")
        w.ledger(opening, dated(2026, 5, [(d, s, s, c) for d, s, c in items], slash))
    return w


def card_summary(summary):
    """A card whose charges print unsigned and payments with a minus sign.
    summary: "minimum" (what reads today), "balances" (previous and new
    balance with the due date) or "due" (the due date alone)."""
    w = Wording("Summit Ridge Card Services")
    w.text("Statement Period: 04/01/2026 - 04/30/2026")
    w.text("Visa Signature Card", bold=True)
    w.text("Account Number: XXXX XXXX XXXX 7781")
    items = [(3, "CORNER BOOKSHOP", -4500), (8, "PAYMENT THANK YOU", 50000),
             (11, "NORTHSIDE FUEL 0042", -4488), (17, "GREENLEAF GROCERS", -10388),
             (24, "STREAMING SERVICE", -1599)]
    previous = 120450
    new = previous - sum(c for _, _, c in items)
    if summary != "due":
        w.text(f"Previous Balance {money(previous)}", f"New Balance {money(new)}")
    w.text("Payment Due Date 05/25/2026")
    if summary == "minimum":
        w.text("Minimum Payment Due 35.00")
    w.ledger(previous, dated(2026, 4, [(d, s, s, c) for d, s, c in items], slash), balances=False,
             card=True)
    return w


def card_references(first, account=True):
    """A card whose rows print a reference number, and (`account`) the
    card's account number, beside each charge: after the description as
    card statements print them, or (`first`) the reference before it."""
    w = Wording("Golden Gate Rewards Visa")
    w.text("Statement Period: 04/01/2026 - 04/30/2026")
    w.text("Account Number: XXXX XXXX XXXX 4417")
    items = [(2, 3, "SQ *BLUE BOTTLE COFFEE OAKLAND CA", "2469216", "4417", -645),
             (5, 6, "SAFEWAY #1442 BERKELEY CA", "2413746", "4417", -8712),
             (8, 8, "PAYMENT - THANK YOU", "0000000", "0000", 50000),
             (11, 12, "UNITED 0162347890123 HOUSTON TX", "2470511", "4417", -41240),
             (15, 16, "NETFLIX.COM LOS GATOS CA", "2443106", "9031", -1549),
             (21, 22, "RETURN REI #87 BERKELEY CA", "2405523", "4417", 6995)]
    previous = 123456
    new = previous - sum(item[-1] for item in items)
    w.text(f"Previous Balance {money(previous)}", f"New Balance {money(new)}")
    w.text("Payment Due Date 05/25/2026", "Minimum Payment Due 35.00")
    cells = []
    for trans, post, desc, ref, card, cents in items:
        dates = [slash(2026, 4, trans), slash(2026, 4, post)]
        middle = [ref, desc] if first else [desc, ref] + ([card] if account else [])
        cells.append(dates + middle + [money(-cents)])
        w.truth.append([f"2026-04-{trans:02d}", desc, f"{cents / 100:.2f}", ""])
    dates = [("Trans Date", "l"), ("Post Date", "l")]
    if first:
        heads = dates + [("Reference Number", "l"), ("Description", "l"), ("Amount", "r")]
        xs, roles = [54, 118, 182, 290, 558], ["date", "date", "text", "desc", "amount"]
    elif account:
        heads = dates + [("Description", "l"), ("Reference Number", "l"),
                         ("Account Number", "l"), ("Amount", "r")]
        xs = [54, 112, 170, 370, 460, 558]
        roles = ["date", "date", "desc", "text", "text", "amount"]
    else:
        heads = dates + [("Description", "l"), ("Reference Number", "l"), ("Amount", "r")]
        xs, roles = [54, 118, 182, 390, 558], ["date", "date", "desc", "text", "amount"]
    w.blocks.append(("table", heads, cells, roles, xs))
    return w


def statement_date(with_period):
    """Rows dated by month name without a year, across the new year."""
    w = Wording("Harbor Point Credit Union")
    if with_period:
        w.text("Statement Period: December 16, 2025 - January 15, 2026")
    w.text("STATEMENT DATE: January 15, 2026")
    w.text("Share Draft Checking", bold=True)
    w.text("Account Number: XXXXXX3307")
    rows = [((2025, 12, 18), "DEPOSIT MOBILE CHECK", 35000),
            ((2025, 12, 29), "CHECK 2041", -12500),
            ((2026, 1, 5), "PAYROLL DEPOSIT ORCHARD LABS", 180000),
            ((2026, 1, 12), "WITHDRAWAL ATM CHURCH ST", -6000)]
    opening = 91884
    closing = opening + sum(c for _, _, c in rows)
    w.text(f"Beginning balance {money(opening)}", f"Ending balance {money(closing)}")
    month = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
    w.ledger(opening, [(f"{month[m - 1]} {d:02d}", (y, m, d), s, s, c)
                       for (y, m, d), s, c in rows])
    return w


def ligatures(forms):
    """Descriptions set with the presentation forms of ff, fi, fl, ffi, ffl
    and st, or with their letters."""
    def lig(text):
        if not forms:
            return text
        for letters, form in (("ffi", "\ufb03"), ("ffl", "\ufb04"), ("ff", "\ufb00"),
                              ("fi", "\ufb01"), ("fl", "\ufb02"), ("st", "\ufb06")):
            text = text.replace(letters, form)
        return text
    w = Wording("Lakeshore Federal Credit Union")
    w.text("Statement Period: 03/01/2026 - 03/31/2026")
    w.text("Share Draft Checking", bold=True)
    w.text("Account Number: XXXXXX4410")
    items = [(3, "Affinity Waffle House", -2318), (9, "Office Supply Outlet", -6407),
             (14, "Riverflow Florist", -4500), (20, "Gulfstream Ferry Tickets", -3150),
             (26, "Refund Baffled Coffee", 725)]
    opening = 148213
    closing = opening + sum(c for _, _, c in items)
    w.text(f"Beginning balance {money(opening)}", f"Ending balance {money(closing)}")
    w.ledger(opening, dated(2026, 3, [(d, lig(s), s, c) for d, s, c in items], slash))
    return w


def day_first_period():
    """Dates and the period printed day first; several days are 12 or less."""
    w = Wording("Thornbury Building Society")
    w.text("Statement Period: 01/02/2026 - 28/02/2026")
    w.text("Current Account", bold=True)
    w.text("Account Number: 33019284")
    items = [(3, "Card Payment Tesco Stores", -2050), (9, "Direct Debit Council Tax", -10000),
             (11, "Salary Bristle Analytics", 50000), (14, "Cheque 100118", -4000),
             (26, "Card Payment Costa Coffee", -345)]
    opening = 100000
    closing = opening + sum(c for _, _, c in items)
    w.text(f"Opening balance {money(opening)}", f"Closing balance {money(closing)}")
    w.ledger(opening, [(f"{d:02d}/02/2026", (2026, 2, d), s, s, c) for d, s, c in items],
             split=True)
    return w


def watermark():
    """A faded word drawn large and slanted across the rows, as a copy of a
    statement is marked; its letters fall between and over the rows."""
    w = Wording("Cascade Mutual Credit Union")
    w.watermark = "ARCHIVE COPY"
    w.text("Statement Period: 03/01/2026 - 03/31/2026")
    w.text("Everyday Checking", bold=True)
    w.text("Account Number: XXXXXX4471")
    items = [(2, "DIRECT DEP HARBORLINE LOGISTICS PAYROLL", 221540),
             (3, "DEBIT CARD TRADER JOE'S #552 PORTLAND OR", -6412),
             (6, "ONLINE PMT PGE ELECTRIC 88120", -14177), (9, "CHECK #3107", -25000),
             (12, "ZELLE FROM R NAKAMURA", 4500),
             (17, "DEBIT CARD FRED MEYER #0419 BEAVERTON OR", -8830),
             (21, "ATM CASH 1201 SW BROADWAY", -10000), (31, "MONTHLY SERVICE FEE", -1200)]
    opening = 368678
    closing = opening + sum(c for _, _, c in items)
    w.text(f"Beginning balance {money(opening)}", f"Ending balance {money(closing)}")
    w.ledger(opening, dated(2026, 3, [(d, s, s, c) for d, s, c in items], slash), split=True)
    return w


# --- Producers ---------------------------------------------------------------

def reportlab(w, out):
    for name, path in FONTS.values():
        pdfmetrics.registerFont(TTFont(name, path))
    c = canvas.Canvas(out, pagesize=PAGE, invariant=1, pageCompression=1)
    c.setCreator("reportlab")
    for page in pages(w.blocks):
        for item in page:
            font = FONTS[item.bold][0]
            width = pdfmetrics.stringWidth(item.text, font, item.size)
            x = item.x - (width if item.align == "r" else 0)
            c.setFont(font, item.size)
            c.drawString(x, PAGE[1] - item.y, item.text)
        if w.watermark:
            c.saveState()
            c.setFillGray(0.5)
            c.setFillAlpha(0.2)
            c.translate(110, 330)
            c.rotate(35)
            c.setFont(FONTS[True][0], 60)
            c.drawString(0, 0, w.watermark)
            c.restoreState()
        c.showPage()
    c.save()


def weasyprint(w, out, workdir, env):
    css = ("@page { size: Letter; margin: 15mm 18mm; }"
           "body { font-family: 'DejaVu Sans'; font-size: 9pt; }"
           "p { margin: 0 0 3pt 0; } p.b { font-weight: bold; margin-top: 6pt; }"
           "table { border-collapse: collapse; margin: 6pt 0 10pt 0; width: 100%; }"
           "th, td { padding: 1pt 8pt 1pt 0; white-space: nowrap; text-align: left; }"
           ".r { text-align: right; }"
           ".mark { position: absolute; top: 70mm; left: 5mm; font-size: 54pt; color: #888;"
           " opacity: 0.18; transform: rotate(-30deg); }")
    body = [f'<div class="mark">{html.escape(w.watermark)}</div>'] if w.watermark else []
    for block in w.blocks:
        if block[0] == "text":
            body.append(f'<p class="{"b" if block[2] else ""}">{html.escape(block[1])}</p>')
        else:
            heads, cells = block[1], block[2]
            rows = ["".join(f'<th class="{a}">{html.escape(t)}</th>' for t, a in heads)]
            rows += ["".join(f'<td class="{a}">{html.escape(cell)}</td>'
                             for cell, (_, a) in zip(row, heads)) for row in cells]
            body.append("<table>" + "".join(f"<tr>{r}</tr>" for r in rows) + "</table>")
    src = f"{workdir}/wording.html"
    with open(src, "w") as f:
        f.write(f"<!DOCTYPE html><html><head><meta charset='utf-8'><style>{css}</style>"
                f"</head><body>{''.join(body)}</body></html>")
    subprocess.run(["weasyprint", src, out], env=env, check=True)


def ghostscript(w, out, workdir, env):
    """WeasyPrint's statement written again by Ghostscript's pdfwrite, as
    printing to a PDF file does."""
    first = f"{workdir}/typeset.pdf"
    weasyprint(w, first, workdir, env)
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                    "-dOmitInfoDate", "-dOmitID", "-dOmitXMP", f"-sOutputFile={out}", first],
                   env=env, check=True)


def rl(w):
    return w, lambda out, work, env: reportlab(w, out)


def wp(w):
    return w, lambda out, work, env: weasyprint(w, out, work, env)


# name: (statement, maker)
STATEMENTS = {
    "rl-hyphen-minus": rl(minus_signs("-", "-")),
    "rl-minus-sign": rl(minus_signs("\u2212", "\u2212")),
    "wp-en-dash-amounts": wp(minus_signs("\u2013", "\u2012")),
    "wp-account-number": wp(masked_accounts("number")),
    "rl-masked-account": rl(masked_accounts("masked")),
    "wp-bullet-account": wp(masked_accounts("bullets")),
    "rl-account-ending-in": rl(masked_accounts("ending")),
    "wp-account-dash": wp(masked_accounts("dash")),
    "rl-card-minimum-payment": rl(card_summary("minimum")),
    "wp-card-balances-due-date": wp(card_summary("balances")),
    "rl-card-due-date-only": rl(card_summary("due")),
    "wp-statement-date-period": wp(statement_date(True)),
    "rl-statement-date": rl(statement_date(False)),
    "wp-statement-date": wp(statement_date(False)),
    "rl-letters": rl(ligatures(False)),
    "rl-ligatures": rl(ligatures(True)),
    "wp-ligatures": wp(ligatures(True)),
    "wp-letters": wp(ligatures(False)),
    "gs-wp-letters": (ligatures(False),
                      lambda out, work, env: ghostscript(ligatures(False), out, work, env)),
    "rl-day-first-period": rl(day_first_period()),
    "wp-day-first-period": wp(day_first_period()),
    "wp-card-references": wp(card_references(False)),
    "rl-card-references": rl(card_references(False, account=False)),
    "rl-card-references-first": rl(card_references(True)),
    "wp-watermark": wp(watermark()),
    "rl-watermark": rl(watermark()),
}
