"""HTML for wkhtmltopdf: CSS letter-spacing, word-spacing, justified text
and small caps, on every text or on the descriptions alone."""

import html
import subprocess

from groff import JUSTIFIED
from statements import blocks


def page(st, letter=None, word=None, justify=False, small_caps=False, desc_only=False,
         family="Liberation Sans"):
    spacing = []
    if letter:
        spacing.append(f"letter-spacing: {letter}em;")
    if word:
        spacing.append(f"word-spacing: {word}em;")
    if small_caps:
        spacing.append("font-variant: small-caps;")
    target = "td.desc" if desc_only else "body, td, th"
    css = [f"body {{ font-family: '{family}'; font-size: 9pt; margin: 0; }}",
           "p { margin: 0 0 3pt 0; }",
           "p.title { font-weight: bold; font-size: 13pt; margin-bottom: 6pt; }",
           "p.name { font-weight: bold; margin-top: 6pt; }",
           "table { border-collapse: collapse; margin: 6pt 0 10pt 0; width: 100%; }",
           "th, td { padding: 1pt 8pt 1pt 0; vertical-align: top; white-space: nowrap; }",
           "th { text-align: left; } th.r, td.r { text-align: right; }",
           "p.note { text-align: justify; width: 4in; }",
           ".break { page-break-before: always; }",
           f"{target} {{ {' '.join(spacing)} }}"]
    body = []
    if justify:
        body.append(f'<p class="note">{html.escape(JUSTIFIED)}</p>')
    first = True
    for block in blocks(st):
        if block[0] == "page":
            body.append('<div class="break"></div>')
        elif block[0] == "text":
            _, text, bold = block
            cls = "title" if first else ("name" if bold else "")
            body.append(f'<p class="{cls}">{html.escape(text)}</p>')
            first = False
        else:
            _, cols, cells, roles = block
            head = "".join(f'<th class="{a}">{html.escape(t)}</th>' for t, a in cols)
            rows = []
            for row in cells:
                tds = []
                for cell, (_, a), role in zip(row, cols, roles):
                    cls = f"{a} desc" if role == "desc" else a
                    tds.append(f'<td class="{cls}">{html.escape(cell)}</td>')
                rows.append("<tr>" + "".join(tds) + "</tr>")
            body.append(f"<table><tr>{head}</tr>{''.join(rows)}</table>")
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><style>" + "\n".join(css)
            + "</style></head><body>" + "\n".join(body) + "</body></html>")


def make(text, out, workdir, env):
    src = f"{workdir}/page.html"
    with open(src, "w") as f:
        f.write(text)
    subprocess.run(["wkhtmltopdf", "-q", "--disable-smart-shrinking", "--page-size", "Letter", "-T", "15mm", "-B", "15mm",
                    "-L", "18mm", "-R", "18mm", src, out], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
