"""Statements laid out as banks lay out their rows: section titles right under
a row, overdrawn markers after balances, MM-DD dates with the description
last, checks listed by number first, and sections headed by a title and
"Amount" alone. Each lays out its own blocks (see statements.blocks)."""

import subprocess

from statements import Account, Row, Statement, money, rows_of, summary, with_balances


def text(line, bold=False):
    return ("text", line, bold)


def mmdd(day, sep="/", year=False):
    y, m, d = day
    return f"{m:02d}{sep}{d:02d}" + (f"{sep}{y % 100:02d}" if year else "")


def ddmmyyyy(day):
    y, m, d = day
    return f"{d:02d}/{m:02d}/{y:04d}"


# --- Section titles right under a row ---------------------------------------

CARD_SECTIONS = [
    ("PAYMENTS AND OTHER CREDITS", [(6, "PAYMENT THANK YOU", 61250)]),
    ("PURCHASES", [(3, "HARBORVIEW MARKET", -4817),
                   (9, "PINE STREET BAKERY", -1250),
                   (14, "TRAILHEAD OUTFITTERS", -10499),
                   (28, "CAFE LUMIERE PARIS", -10500)]),
    ("FEES CHARGED", [(28, "FOREIGN TRANSACTION FEE", -315)]),
    ("INTEREST CHARGED", [(30, "INTEREST CHARGE ON PURCHASES", -1162)]),
]


def card_sections(spaced):
    """A card whose sections are titled inside its table, in the description
    column; `spaced` leaves a line free above each title."""
    rows = [r for _, items in CARD_SECTIONS for r in rows_of(2026, 4, items)]
    account = Account("Cobalt Ridge Rewards Card", "card", 61250, rows, "XXXX XXXX XXXX 7730")

    def laid(st):
        cells = []
        for title, items in CARD_SECTIONS:
            if spaced and cells:
                cells.append(["", "", ""])
            cells.append(["", title, ""])
            for r in rows_of(2026, 4, items):
                cells.append([mmdd(r.day), r.desc, money(-r.cents)])
        return [text(st.bank, True), text("Statement Period: 04/01/2026 - 04/30/2026"),
                text(account.name, True), text(f"Account Number: {account.number}")] + \
            [text(line) for line in summary(st, account)] + \
            [("table", [("Date", "l"), ("Description", "l"), ("Amount", "r")], cells,
              ["date", "desc", "amount"])]

    return Statement("Cobalt Ridge Card Services", ((2026, 4, 1), (2026, 4, 30)), [account],
                     laid=laid)


# --- Overdrawn markers after the balance -------------------------------------

def overdrawn(marker):
    """A current account that goes overdrawn mid-month, its balance printed
    unsigned with `marker` after it while below nil."""
    rows = with_balances(31236, rows_of(2026, 3, [
        (2, "Direct Debit Riverside Energy", -8840),
        (5, "Card Payment Millbrook Garage", -32560),
        (9, "Standing Order Flat 2 Rent", -42500),
        (16, "Faster Payment Thistle Design Ltd", 184200),
        (20, "Card Payment Corner Shop", -1275),
        (27, "Cash Machine Withdrawal", -5000)]))
    account = Account("Current Account 20-45-77 31846620", "split", 31236, rows)

    def balance(cents):
        return money(-cents) + f" {marker}" if cents < 0 else money(cents)

    def laid(st):
        cells = [[ddmmyyyy(st.period[0]), "Balance brought forward", "", "", balance(31236)]]
        for r in rows:
            out = money(-r.cents) if r.cents < 0 else ""
            inn = money(r.cents) if r.cents > 0 else ""
            cells.append([ddmmyyyy(r.day), r.desc, out, inn, balance(r.balance)])
        cells.append([ddmmyyyy(st.period[1]), "Balance carried forward", "", "",
                      balance(account.closing())])
        cols = [("Date", "l"), ("Description", "l"), ("Paid out", "r"), ("Paid in", "r"),
                ("Balance", "r")]
        return [text(st.bank, True), text("Statement Period: 01/03/2026 to 31/03/2026"),
                text(account.name, True),
                ("table", cols, cells, ["date", "desc", "amount", "amount", "amount"])]

    return Statement("Thistlebank", ((2026, 3, 1), (2026, 3, 31)), [account], day_first=True,
                     laid=laid)


# --- MM-DD dates, the description last ------------------------------------------

def description_last(sep="-", year=False):
    """Date, amount and balance first, the description after them."""
    rows = with_balances(148213, rows_of(2026, 2, [
        (2, "PAYROLL DEPOSIT BRISTLE ANALYTICS", 218450),
        (3, "POS PURCHASE PRAIRIE FOODS", -6418),
        (9, "CHECK 3301", -15000),
        (13, "ATM WITHDRAWAL 12TH AND ELM", -6000),
        (19, "ACH PAYMENT PLAINS ELECTRIC", -11842),
        (27, "DIVIDEND", 214)]))
    account = Account("Regular Savings", "running", 148213, rows)

    def laid(st):
        cells = [[mmdd(st.period[0], sep, year), "", money(148213), "BEGINNING BALANCE"]]
        cells += [[mmdd(r.day, sep, year), money(r.cents), money(r.balance), r.desc]
                  for r in rows]
        cells.append([mmdd(st.period[1], sep, year), "", money(account.closing()),
                      "ENDING BALANCE"])
        cols = [("Date", "l"), ("Amount", "r"), ("Balance", "r"), ("Description", "l")]
        return [text(st.bank, True),
                text("Statement Period: February 1, 2026 through February 28, 2026"),
                text(account.name, True), text("Account Number: 5502118"),
                ("table", cols, cells, ["date", "amount", "amount", "desc"],
                 [54, 150, 220, 250])]

    return Statement("Prairie Wind Savings Bank", ((2026, 2, 1), (2026, 2, 28)), [account],
                     laid=laid)


# --- Checks listed number first ---------------------------------------------

CHECKS = [(1234, 14, 147199, ""), (1236, 16, 8500, "^"), (1235, 21, 24000, ""),
          (1240, 24, 6215, "^")]


def checks_by_number(per_line):
    """Deposits and withdrawals in a ledger, then the checks paid, `per_line`
    to a line, each number first with a mark when out of sequence."""
    others = rows_of(2026, 7, [(1, "DEPOSIT PAYROLL GRANITE WORKS", 310000),
                               (8, "ONLINE TRANSFER TO SAVINGS", -50000),
                               (30, "SERVICE FEE", -1200)])
    checks = [Row((2026, 7, d), f"Check {n}", -c) for n, d, c, _ in CHECKS]
    account = Account("Everyday Checking", "split", 402211, others + checks, "4410 2207 9918")

    def laid(st):
        ledger = [[mmdd(r.day), r.desc, money(r.cents)] for r in others]
        group = [("Number", "l"), ("Date", "l"), ("Amount", "r")]
        cells = []
        for i in range(0, len(CHECKS), per_line):
            line = []
            for n, d, c, mark in CHECKS[i:i + per_line]:
                line += [f"{n} {mark}".strip(), f"07/{d:02d}", "$" + money(c)]
            cells.append(line + [""] * (3 * per_line - len(line)))
        xs = [54, 110, 250, 320, 376, 516][:3 * per_line]
        return [text(st.bank, True), text("Statement Period: 07/01/2026 - 07/31/2026"),
                text(account.name, True), text(f"Account Number: {account.number}")] + \
            [text(line) for line in summary(st, account)] + \
            [("table", [("Date", "l"), ("Description", "l"), ("Amount", "r")], ledger,
              ["date", "desc", "amount"]),
             text("Checks Paid", True),
             ("table", group * per_line, cells, ["desc", "date", "amount"] * per_line, xs),
             text("^ Check out of sequence")]

    return Statement("Granite Valley Bank", ((2026, 7, 1), (2026, 7, 31)), [account], laid=laid)


# --- Sections headed by their title and "Amount" --------------------------------

MEMBER_SECTIONS = [
    ("Payments", [((2022, 11, 28), "", "PAYMENT - THANK YOU", 45000)]),
    ("Credits", [((2022, 12, 3), "JANE R MORROW", "RETURN HOLLOW OAK BOOKS", 2399)]),
    ("Purchases", [((2022, 11, 21), "JANE R MORROW", "HOLLOW OAK BOOKS", -2399),
                   ((2022, 11, 25), "JANE R MORROW", "MAPLE LEAF DINER", -3180),
                   ((2022, 12, 2), "SAM T MORROW", "NORTHSIDE FUEL 0042", -5112)]),
    ("Detail Continued", [((2022, 12, 9), "SAM T MORROW", "GREENLEAF GROCERS", -8824),
                          ((2022, 12, 15), "JANE R MORROW", "STREAMING SERVICE", -1599)]),
]


def member_sections(titled, mark):
    """A card whose sections are headed by the title and "Amount" alone
    (`titled`) or by full column labels, each row's date followed by `mark`
    and the card member's name before the description."""
    rows = [Row(day, f"{name} {desc}".strip(), cents)
            for _, items in MEMBER_SECTIONS for day, name, desc, cents in items]
    account = Account("Bluewater Visa Signature", "card", 45000, rows, "XXXX XXXX XXXX 0968")

    def laid(st):
        out = [text(st.bank, True), text("Statement Period: 11/20/2022 - 12/19/2022"),
               text(account.name, True), text(f"Account Number: {account.number}")]
        out += [text(line) for line in summary(st, account)]
        for title, items in MEMBER_SECTIONS:
            if title == "Detail Continued":
                out += [("page",), text(f"{st.bank} (continued)")]
            if not titled:
                out.append(text(title, True))
            cols = [(title, "l"), ("", "l"), ("", "l"), ("Amount", "r")] if titled else \
                [("Date", "l"), ("", "l"), ("Description", "l"), ("Amount", "r")]
            cells = [[mmdd(day, year=True) + mark, name, desc, money(-cents)]
                     for day, name, desc, cents in items]
            out.append(("table", cols, cells, ["date", "desc", "desc", "amount"],
                        [54, 110, 200, 558]))
        if mark:
            out.append(text(f"{mark} indicates posting date"))
        return out

    return Statement("Bluewater Card Services", ((2022, 11, 20), (2022, 12, 19)), [account],
                     laid=laid)


# --- The corpus's statements ------------------------------------------------------

def statements(groff_ps, ps, rlab):
    """name: (statement, maker), the makers being make-corpus's own."""
    def text_maker(st):
        return lambda out, work, env: enscript(st, out, env)

    glued, spaced = card_sections(False), card_sections(True)
    d, od, dr = overdrawn("D"), overdrawn("OD"), overdrawn("DR")
    dashes, dashes_year, slashes = (description_last(), description_last(year=True),
                                    description_last("/"))
    one, two = checks_by_number(1), checks_by_number(2)
    titled, titled_plain, labelled = (member_sections(True, "*"), member_sections(True, ""),
                                      member_sections(False, ""))
    return {
        "groff-ps-section-titles": (glued, groff_ps(glued)),
        "rl-section-titles": (glued, rlab(glued)),
        "ps-section-titles-spaced": (spaced, ps(spaced, "show")),
        "groff-ps-overdrawn-d": (d, groff_ps(d)),
        "rl-overdrawn-od": (od, rlab(od)),
        "ps-overdrawn-dr": (dr, ps(dr, "show")),
        "groff-ps-desc-last-mm-dd": (dashes, groff_ps(dashes)),
        "rl-desc-last-mm-dd-yy": (dashes_year, rlab(dashes_year)),
        "enscript-desc-last-mm-dd": (dashes, text_maker(dashes)),
        "rl-desc-last-slashes": (slashes, rlab(slashes)),
        "groff-ps-checks-number-first": (one, groff_ps(one)),
        "enscript-checks-number-first": (one, text_maker(one)),
        "rl-checks-number-first-two": (two, rlab(two)),
        "groff-ps-title-amount": (titled, groff_ps(titled)),
        "rl-title-amount-marked": (titled, rlab(titled)),
        "enscript-title-amount": (titled_plain, text_maker(titled_plain)),
        "rl-labelled-sections": (labelled, rlab(labelled)),
    }


# --- A plain-text producer ------------------------------------------------------

def plain_text(st):
    """The statement as fixed-width text: tables in columns as wide as their
    widest cell, two spaces apart."""
    lines = []
    for block in st.laid(st):
        if block[0] == "page":
            lines.append("\f")
        elif block[0] == "text":
            lines.append(block[1])
        else:
            cols, cells = block[1], block[2]
            table = [[t for t, _ in cols]] + cells
            widths = [max(len(r[i]) for r in table) for i in range(len(cols))]
            lines.append("")
            for r in table:
                cells_out = [c.rjust(w) if a == "r" else c.ljust(w)
                             for c, w, (_, a) in zip(r, widths, cols)]
                lines.append("  ".join(cells_out).rstrip())
            lines.append("")
    return "\n".join(lines).replace("\n\f\n", "\f") + "\n"


def enscript(st, out, env):
    ps = subprocess.run(["enscript", "-B", "-q", "-f", "Courier9", "-o", "-"],
                        input=plain_text(st).encode(), env=env, check=True,
                        capture_output=True).stdout
    subprocess.run(["ps2pdf", "-dOmitInfoDate", "-dOmitID", "-dOmitXMP", "-", out], input=ps,
                   env=env, check=True)
