"""The statements of the reading corpus: what each one says, laid out as
blocks (lines of text and tables) that every producer's script sets in its own
way, and the truth file of the rows a reader should find."""

import csv
import io
from dataclasses import dataclass, field


@dataclass
class Row:
    day: tuple          # (year, month, day)
    desc: str
    cents: int          # positive for money in
    balance: int = None


@dataclass
class Account:
    name: str           # e.g. "Share Draft Checking 4410"
    kind: str           # running | split | card
    opening: int
    rows: list
    number: str = ""

    def closing(self):
        net = sum(r.cents for r in self.rows)
        return self.opening - net if self.kind == "card" else self.opening + net


@dataclass
class Statement:
    bank: str
    period: tuple       # ((y, m, d), (y, m, d))
    accounts: list
    day_first: bool = False
    short_dates: bool = False   # MM/DD in the table, the year from the period
    rows_per_page: int = 0      # 0: one page
    intro: list = field(default_factory=list)
    laid: object = None         # a statement that lays out its own blocks


def money(cents, sign=False):
    text = f"{abs(cents) // 100:,}.{abs(cents) % 100:02d}"
    if cents < 0:
        return "-" + text
    return ("+" + text) if sign else text


def date_text(st, day, short=None):
    y, m, d = day
    short = st.short_dates if short is None else short
    a, b = (d, m) if st.day_first else (m, d)
    return f"{a:02d}/{b:02d}" if short else f"{a:02d}/{b:02d}/{y:04d}"


def with_balances(opening, rows):
    balance = opening
    for r in rows:
        balance += r.cents
        r.balance = balance
    return rows


def truth_csv(st):
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["date", "description", "amount", "balance"])
    for account in st.accounts:
        for r in account.rows:
            y, m, d = r.day
            bal = "" if r.balance is None or account.kind == "card" else f"{r.balance / 100:.2f}"
            w.writerow([f"{y:04d}-{m:02d}-{d:02d}", r.desc, f"{r.cents / 100:.2f}", bal])
    return out.getvalue()


# --- Blocks --------------------------------------------------------------
# A block is ("text", str, bold) | ("table", [(title, align)], [[cell]], roles)
# | ("page",). Roles name each column: date, desc, amount.

def columns(kind):
    if kind == "running":
        return [("Date", "l"), ("Description", "l"), ("Amount", "r"), ("Balance", "r")]
    if kind == "split":
        return [("Date", "l"), ("Description", "l"), ("Withdrawals", "r"), ("Deposits", "r"),
                ("Balance", "r")]
    return [("Date", "l"), ("Description", "l"), ("Amount", "r")]


ROLES = {"running": ["date", "desc", "amount", "amount"],
         "split": ["date", "desc", "amount", "amount", "amount"],
         "card": ["date", "desc", "amount"]}


def table_rows(st, account, rows, first, last):
    cells = []
    if account.kind == "running" and first:
        cells.append([date_text(st, st.period[0]), "Opening Balance", "", money(account.opening)])
    for r in rows:
        d = date_text(st, r.day)
        if account.kind == "running":
            cells.append([d, r.desc, money(r.cents), money(r.balance)])
        elif account.kind == "split":
            out = money(-r.cents) if r.cents < 0 else ""
            inn = money(r.cents) if r.cents > 0 else ""
            cells.append([d, r.desc, out, inn, money(r.balance)])
        else:
            cells.append([d, r.desc, money(-r.cents)])
    if account.kind == "running" and last:
        cells.append([date_text(st, st.period[1]), "Ending Balance", "", money(account.closing())])
    return cells


def summary(st, account):
    start, end = (date_text(st, st.period[0], False), date_text(st, st.period[1], False))
    if account.kind == "card":
        pay = sum(r.cents for r in account.rows if r.cents > 0)
        buy = -sum(r.cents for r in account.rows if r.cents < 0)
        return [f"Previous Balance {money(account.opening)}",
                f"Payments and Credits -{money(pay)}",
                f"Purchases +{money(buy)}",
                f"New Balance {money(account.closing())}",
                "Minimum Payment Due 35.00",
                "Credit Limit 6,000.00"]
    if account.kind == "split":
        inn = sum(r.cents for r in account.rows if r.cents > 0)
        out = sum(r.cents for r in account.rows if r.cents < 0)
        return [f"Beginning balance on {start} {money(account.opening)}",
                f"Deposits and other credits {money(inn, True)}",
                f"Withdrawals and other debits {money(out)}",
                f"Ending balance on {end} {money(account.closing())}"]
    return []


def blocks(st):
    if st.laid:
        return st.laid(st)
    start, end = (date_text(st, st.period[0], False), date_text(st, st.period[1], False))
    out = [("text", st.bank, True)]
    out += [("text", line, False) for line in st.intro]
    sep = " to " if st.day_first else " - "
    out.append(("text", f"Statement Period: {start}{sep}{end}", False))
    per_page = st.rows_per_page or 10 ** 6
    used = 0
    for account in st.accounts:
        out.append(("text", account.name, True))
        if account.number:
            out.append(("text", f"Account Number: {account.number}", False))
        out += [("text", line, False) for line in summary(st, account)]
        rows = account.rows
        i = 0
        while True:
            room = per_page - used
            piece = rows[i:i + room]
            cells = table_rows(st, account, piece, i == 0, i + len(piece) >= len(rows))
            out.append(("table", columns(account.kind), cells, ROLES[account.kind]))
            used += len(piece)
            i += len(piece)
            if i >= len(rows):
                break
            out.append(("page",))
            out.append(("text", f"{st.bank} (continued)", False))
            used = 0
    return out


# --- Contents --------------------------------------------------------------

def rows_of(year, month, items):
    return [Row((year, month, d), desc, cents) for d, desc, cents in items]


def issue_statement():
    rows = with_balances(100000, rows_of(2026, 2, [
        (3, "Withdrawal Transfer To Share Savings 3301", -10000),
        (5, "Deposit ACH PAYROLL CO: BRISTLE ANALYTICS ID: 123", 200000),
        (9, "Withdrawal POS #4477 KWIK TRIP 1044 DULUTH MN", -4512),
        (12, "ATM WITHDRAWAL CHURCH ST BURLINGTON VT", -6000)]))
    return Statement("", ((2026, 2, 1), (2026, 2, 28)),
                     [Account("Share Draft Checking 4410", "running", 100000, rows)])


def running(variant=0):
    """A checking account with one amount column and a running balance."""
    items = [
        [(2, "Withdrawal Transfer To Share Savings 3301", -25000),
         (3, "Deposit ACH PAYROLL CO: BRISTLE ANALYTICS", 218450),
         (6, "CHECK 1118", -4000),
         (9, "Withdrawal POS #4477 KWIK TRIP 1044 DULUTH MN", -4512),
         (11, "ATM WITHDRAWAL CHURCH ST BURLINGTON VT", -6000),
         (14, "CHECK 1119", -91184),
         (17, "Deposit Mobile Check", 35000),
         (20, "Withdrawal ACH GREEN MOUNTAIN POWER", -11842),
         (24, "Grocery Store Purchase", -7744),
         (27, "Dividend Earned", 118)],
        [(1, "Transfer From Share Savings 1120", 50000),
         (4, "Withdrawal Debit Card WALLACE HARDWARE", -6299),
         (4, "CHECK 2041", -12500),
         (8, "Deposit ACH STATE TAX REFUND", 41100),
         (11, "Withdrawal ACH HARBOR MUTUAL INSURANCE", -18833),
         (11, "Withdrawal ACH HARBOR MUTUAL INSURANCE", -1500),
         (15, "CHECK 2042", -4000),
         (19, "Withdrawal POS CEDAR LANE PHARMACY", -2317),
         (22, "Deposit Shared Branch Cash", 20000),
         (28, "Monthly Service Fee", -500)],
    ][variant % 2]
    month = 3 if variant % 2 == 0 else 4
    last = 31 if month == 3 else 30
    rows = with_balances(148213, rows_of(2026, month, items))
    return Statement("Lakeshore Federal Credit Union", ((2026, month, 1), (2026, month, last)),
                     [Account("Share Draft Checking 4410", "running", 148213, rows)])


def split():
    """Withdrawals and deposits in columns of their own, a summary above."""
    rows = with_balances(250000, rows_of(2026, 3, [
        (2, "PAYROLL CEDARLINE DESIGN CO", 241238),
        (3, "CHECK 1118", -4000),
        (4, "PINEVIEW APARTMENTS RENT", -145000),
        (5, "LAKESIDE UTILITIES AUTOPAY", -11842),
        (9, "CHECK 1120", -22500),
        (10, "MOBILE DEPOSIT", 35000),
        (11, "ATM WITHDRAWAL 4TH AND MAIN", -6000),
        (16, "TRANSFER TO SAVINGS", -30000),
        (18, "REFUND HILLTOP HARDWARE", 1899),
        (23, "WILLOWBROOK VET CLINIC", -18500),
        (30, "INTEREST PAID", 37)]))
    return Statement("Riverbend Community Bank", ((2026, 3, 1), (2026, 3, 31)),
                     [Account("Everyday Checking", "split", 250000, rows, "0001 2345 6789")],
                     short_dates=True)


def card():
    """A card: charges positive on the page, payments negative."""
    rows = rows_of(2026, 2, [
        (3, "ONLINE BOOKSTORE", -4500),
        (4, "COPPER KETTLE BISTRO", -5612),
        (10, "PAYMENT THANK YOU", 84217),
        (11, "NORTHSIDE FUEL 0042", -4488),
        (14, "RESTAURANT 1118", -6500),
        (17, "GREENLEAF GROCERS", -10388),
        (21, "GAS STATION 911", -4000),
        (24, "RETURN ONLINE BOOKSTORE", 1599),
        (26, "STREAMING SERVICE", -1599)])
    return Statement("Northgate Card Services", ((2026, 2, 1), (2026, 2, 28)),
                     [Account("Platinum Rewards Card", "card", 84217, rows,
                              "XXXX XXXX XXXX 4321")],
                     short_dates=True)


def two_accounts():
    """A checking and a savings account on one statement."""
    checking = with_balances(120000, rows_of(2026, 5, [
        (2, "Deposit ACH PAYROLL CO: BRISTLE ANALYTICS", 200000),
        (6, "Withdrawal Transfer To Share Savings 3301", -50000),
        (12, "CHECK 1118", -4000),
        (19, "Withdrawal POS DULUTH FOOD COOP", -8425)]))
    savings = with_balances(500000, rows_of(2026, 5, [
        (6, "Deposit Transfer From Share Draft 4410", 50000),
        (31, "Dividend Earned", 412)]))
    return Statement("Lakeshore Federal Credit Union", ((2026, 5, 1), (2026, 5, 31)),
                     [Account("Share Draft Checking 4410", "running", 120000, checking, "XXXXXX4410"),
                      Account("Share Savings 3301", "running", 500000, savings, "XXXXXX3301")])


def two_pages():
    """A running balance over two pages."""
    names = ["Withdrawal POS KWIK TRIP 1044", "Deposit ACH PAYROLL", "CHECK 1131",
             "Withdrawal ACH CITY WATER DEPT", "ATM WITHDRAWAL CHURCH ST",
             "Withdrawal POS GREENLEAF GROCERS", "Deposit Mobile Check",
             "Withdrawal Debit Card NORTHSIDE FUEL", "CHECK 1132", "Withdrawal ACH BRIGHTWAVE"]
    amounts = [-4512, 180000, -4000, -6412, -6000, -10388, 25000, -5133, -91184, -6999]
    items = []
    for i in range(30):
        items.append((1 + i, names[i % 10], amounts[i % 10] - (i // 10) * 7))
    items = [(d if d <= 30 else 30, n, c) for d, n, c in items]
    rows = with_balances(310000, rows_of(2026, 6, items))
    return Statement("Lakeshore Federal Credit Union", ((2026, 6, 1), (2026, 6, 30)),
                     [Account("Share Draft Checking 4410", "running", 310000, rows)],
                     rows_per_page=18)


def day_first():
    """Dates day first, paid out and paid in."""
    rows = with_balances(100000, rows_of(2026, 2, [
        (3, "Card Payment Tesco Stores", -2050),
        (11, "Salary Bristle Analytics", 50000),
        (14, "Direct Debit Council Tax", -10000),
        (20, "Cheque 100118", -4000),
        (26, "Card Payment Costa Coffee", -345)]))
    st = Statement("Harbourside Savings", ((2026, 2, 1), (2026, 2, 28)),
                   [Account("Current Account 12345678", "split", 100000, rows)],
                   day_first=True)
    return st


def checks():
    """Short descriptions, so that the amounts stand close after a check's
    number."""
    rows = with_balances(90000, rows_of(2026, 7, [
        (1, "DEPOSIT", 120000),
        (2, "CHECK 1118", -4000),
        (6, "CHECK 1119", -91184),
        (8, "CHECK 1120", -1250),
        (13, "ATM 0042", -6000),
        (15, "DEPOSIT", 35000),
        (21, "CHECK 1121", -11842),
        (29, "FEE", -500)]))
    return Statement("Lakeshore Federal Credit Union", ((2026, 7, 1), (2026, 7, 31)),
                     [Account("Share Draft Checking 4410", "running", 90000, rows, "XXXXXX4410")])
