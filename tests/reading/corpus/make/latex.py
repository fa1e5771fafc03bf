"""pdfLaTeX with microtype's letter spacing (\\textls) on the descriptions,
set in a column narrow enough that a long one wraps and leaves a short word
on a line of its own."""

import os
import subprocess

from statements import Account, Statement, blocks, rows_of, with_balances

SPECIAL = {c: "\\" + c for c in "#$%&_{}"}


def escape(text):
    return "".join(SPECIAL.get(c, c) for c in text)


def source(st, letterspace, desc_width):
    """letterspace: microtype's amount, in thousandths of an em; desc_width:
    the description column's width."""
    out = ["\\documentclass[10pt]{article}",
           f"\\usepackage[letterspace={letterspace}]{{microtype}}",
           "\\usepackage[letterpaper,margin=0.75in]{geometry}",
           "\\pagestyle{empty}\\setlength{\\parindent}{0pt}",
           "\\begin{document}"]
    for block in blocks(st):
        if block[0] == "page":
            out.append("\\newpage")
        elif block[0] == "text":
            text = escape(block[1])
            out.append(f"\\textbf{{{text}}}\\par" if block[2] else f"{text}\\par")
        else:
            _, cols, cells, roles = block
            spec = "".join(f"p{{{desc_width}}}" if role == "desc" else a
                           for (_, a), role in zip(cols, roles))
            out.append(f"\\medskip\\begin{{tabular}}{{@{{}}{spec}@{{}}}}")
            out.append(" & ".join(f"\\textbf{{{escape(t)}}}" for t, _ in cols) + " \\\\")
            for row in cells:
                out.append(" & ".join(
                    f"\\raggedright\\textls{{{escape(v)}}}" if role == "desc" else escape(v)
                    for v, role in zip(row, roles)) + " \\\\")
            out.append("\\end{tabular}\\par\\medskip")
    out.append("\\end{document}")
    return "\n".join(out) + "\n"


def make(st, out, workdir, env, letterspace, desc_width):
    folder = os.path.join(workdir, "latex")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "statement.tex"), "w") as f:
        f.write(source(st, letterspace, desc_width))
    subprocess.run(["pdflatex", "-interaction=batchmode", "statement.tex"], cwd=folder, env=env,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.replace(os.path.join(folder, "statement.pdf"), out)


def wrapped_names():
    """Merchants whose names end in a short word, which the narrow column
    wraps onto a line of its own."""
    rows = with_balances(148213, rows_of(2026, 9, [
        (2, "WALLACE HARDWARE SUPPLY CO", -6299),
        (4, "DEPOSIT ACH PAYROLL", 218450),
        (8, "GREEN MOUNTAIN POWER CO", -11842),
        (11, "CHECK 1118", -4000),
        (15, "LAKESIDE UTILITIES AUTOPAY", -7744),
        (22, "HARBOR MUTUAL INSURANCE CO", -18833),
        (28, "DIVIDEND EARNED", 118)]))
    return Statement("Lakeshore Federal Credit Union", ((2026, 9, 1), (2026, 9, 30)),
                     [Account("Share Draft Checking 4410", "running", 148213, rows)])
