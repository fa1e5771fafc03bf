"""groff's tbl, set for PostScript (then ps2pdf) or by gropdf."""

import subprocess

from statements import blocks

ISSUE = """.ps 9
.ll 6.5i
Statement Period: 02/01/2026 - 02/28/2026
.br
Share Draft Checking 4410
.TS
tab(|);
l l r r.
Date|Description|Amount|Balance
02/01/2026|Opening Balance||1,000.00
02/03/2026|Withdrawal Transfer To Share Savings 3301|-100.00|900.00
02/05/2026|Deposit ACH PAYROLL CO: BRISTLE ANALYTICS ID: 123|2,000.00|2,900.00
02/09/2026|Withdrawal POS #4477 KWIK TRIP 1044 DULUTH MN|-45.12|2,854.88
02/12/2026|ATM WITHDRAWAL CHURCH ST BURLINGTON VT|-60.00|2,794.88
02/28/2026|Ending Balance||2,794.88
.TE
"""

JUSTIFIED = ("This statement lists every transaction posted to your accounts during "
             "the period shown below. Please examine it promptly and report any "
             "difference within sixty days of the statement date.")


def source(st, track=None, word_space=None, justify=False, font="R"):
    """track: extra space between letters in points at 9 pt (groff's track
    kerning); word_space: the space width in 1/12 em (12 is the default)."""
    lines = [".ps 9", ".vs 12", ".ll 6.5i", ".nh", f".ft {font}", ".fam T" if font == "R" else ""]
    if track:
        lines.append(f".tkf R 9 {track}p 9 {track}p")
        lines.append(f".tkf B 9 {track}p 9 {track}p")
    if word_space:
        lines.append(f".ss {word_space}")
    if justify:
        lines += [".ad b", ".fi", JUSTIFIED, ".br", ".nf", ".sp 0.5"]
    else:
        lines.append(".nf")
    for block in blocks(st):
        if block[0] == "page":
            lines.append(".bp")
        elif block[0] == "text":
            _, text, bold = block
            lines.append(f"\\fB{text}\\fP" if bold else text)
        else:
            cols, cells = block[1:3]
            lines += [".sp 0.5", ".TS", "tab(|);", " ".join(a for _, a in cols) + "."]
            lines.append("|".join(f"\\fB{t}\\fP" for t, _ in cols))
            lines += ["|".join(row) for row in cells]
            lines += [".TE", ".sp 0.5"]
    return "\n".join(lines) + "\n"


def ps2pdf(ps_bytes, out, env):
    subprocess.run(["ps2pdf", "-dOmitInfoDate", "-dOmitID", "-dOmitXMP", "-", out], input=ps_bytes, env=env,
                   check=True)


def make(src, out, device, env):
    if device == "ps":
        ps = subprocess.run(["groff", "-t", "-Tps"], input=src.encode(), env=env, check=True,
                            capture_output=True).stdout
        ps2pdf(ps, out, env)
    else:
        pdf = subprocess.run(["groff", "-t", "-Tpdf"], input=src.encode(), env=env, check=True,
                             capture_output=True).stdout
        with open(out, "wb") as f:
            f.write(pdf)
