"""LibreOffice, headless: a Writer text with character spacing, kerning
and justified paragraphs, or a Calc sheet, each saved as PDF."""

import os
import shutil
import subprocess
from xml.sax.saxutils import escape

from groff import JUSTIFIED
from statements import blocks

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
      'office:version="1.3"')

WIDTHS = {3: ["0.7in", "5.1in", "1.2in"], 4: ["0.85in", "4.35in", "0.9in", "0.9in"],
          5: ["0.8in", "3.2in", "1in", "1in", "1in"]}


def paragraph_style(name, font, text, tabs=""):
    """A style of its own: LibreOffice gives one whose parent is an automatic
    style its default size and tab stops."""
    return (f'<style:style style:name="{name}" style:family="paragraph"><style:paragraph-properties '
            f'fo:margin-top="0pt" fo:margin-bottom="2pt">{tabs}</style:paragraph-properties>'
            f'<style:text-properties style:font-name="{font}" fo:font-size="9pt" {text}/></style:style>')


def text_styles(font, text, kerning, tabs=""):
    """The page and the paragraph styles of body text and bold titles;
    `text`: more text properties, `tabs`: the body's tab stops."""
    kern = f'style:letter-kerning="{"true" if kerning else "false"}"'
    return f"""
<office:font-face-decls><style:font-face style:name="{font}" svg:font-family="'{font}'"/></office:font-face-decls>
<office:automatic-styles>
 <style:page-layout style:name="pm"><style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="0.6in" fo:margin-bottom="0.6in" fo:margin-left="0.75in" fo:margin-right="0.75in"/></style:page-layout>
 {paragraph_style("P", font, f"{text} {kern}", tabs)}
 <style:style style:name="B" style:family="paragraph" style:parent-style-name="P"><style:paragraph-properties fo:margin-top="6pt"/><style:text-properties fo:font-weight="bold"/></style:style>
"""


def document(styles, body):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document {NS} '
            f'office:mimetype="application/vnd.oasis.opendocument.text">{styles}'
            f'<office:body><office:text>{"".join(body)}</office:text></office:body>'
            '</office:document>\n')


def writer(st, letter_pt=0.0, kerning=False, justify=False, desc_only=False,
           font="Liberation Sans", small_caps=False):
    """letter_pt: Writer's character spacing in points; small_caps: the
    descriptions in small capitals."""
    spaced = f'fo:letter-spacing="{letter_pt:g}pt"' if letter_pt else ""
    desc_text = spaced + (' fo:font-variant="small-caps"' if small_caps else "")
    styles = text_styles(font, "" if desc_only else spaced, kerning)
    styles += f""" <style:style style:name="R" style:family="paragraph" style:parent-style-name="P"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="HR" style:family="paragraph" style:parent-style-name="R"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="HL" style:family="paragraph" style:parent-style-name="P"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="D" style:family="paragraph" style:parent-style-name="P"><style:text-properties {desc_text}/></style:style>
 <style:style style:name="J" style:family="paragraph" style:parent-style-name="P"><style:paragraph-properties fo:text-align="justify" fo:margin-right="2.5in"/></style:style>
 <style:style style:name="Brk" style:family="paragraph" style:parent-style-name="P"><style:paragraph-properties fo:break-before="page"/></style:style>
 <style:style style:name="T" style:family="table"><style:table-properties style:width="7in" table:align="left"/></style:style>
"""
    for n, widths in WIDTHS.items():
        for i, w in enumerate(widths):
            styles += (f' <style:style style:name="C{n}{i}" style:family="table-column">'
                       f'<style:table-column-properties style:column-width="{w}"/></style:style>\n')
    styles += """ <style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:padding="0.01in" fo:border="none"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm"/></office:master-styles>
"""
    body = []
    if justify:
        body.append(f'<text:p text:style-name="J">{escape(JUSTIFIED)}</text:p>')
    page_break = False
    for block in blocks(st):
        if block[0] == "page":
            page_break = True
        elif block[0] == "text":
            _, text, bold = block
            style = "Brk" if page_break else ("B" if bold else "P")
            page_break = False
            body.append(f'<text:p text:style-name="{style}">{escape(text)}</text:p>')
        else:
            _, cols, cells, roles = block
            n = len(cols)
            t = ['<table:table table:style-name="T">']
            t += [f'<table:table-column table:style-name="C{n}{i}"/>' for i in range(n)]

            def row(values, head):
                out = ["<table:table-row>"]
                for v, (_, a), role in zip(values, cols, roles):
                    if head:
                        s = "HR" if a == "r" else "HL"
                    else:
                        s = "R" if a == "r" else ("D" if role == "desc" else "P")
                    out.append(f'<table:table-cell table:style-name="Cell" office:value-type="string">'
                               f'<text:p text:style-name="{s}">{escape(v)}</text:p></table:table-cell>')
                out.append("</table:table-row>")
                return "".join(out)
            t.append(row([c for c, _ in cols], True))
            t += [row(r, False) for r in cells]
            t.append("</table:table>")
            body.append("".join(t))
    return document(styles, body)


def writer_tabbed(st, letter_pt, stops_pt, font="Liberation Sans"):
    """Every row one paragraph, its cells parted by tabs: the text column
    starts at a left tab stop, the amounts end at right ones. stops_pt: the
    stops of the second to last column, in points from the margin, so that
    a spaced date can be made to end just before the description."""
    right = ' style:type="right"'
    tabs = "<style:tab-stops>" + "".join(
        f'<style:tab-stop style:position="{x / 72:.4f}in"{right if i else ""}/>'
        for i, x in enumerate(stops_pt)) + "</style:tab-stops>"
    spaced = f'fo:letter-spacing="{letter_pt:g}pt"'
    styles = text_styles(font, spaced, False, tabs)
    styles += " " + paragraph_style("H", font, spaced + ' fo:font-weight="bold"', tabs)
    styles += """
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm"/></office:master-styles>
"""
    body = []
    for block in blocks(st):
        if block[0] == "text":
            body.append(f'<text:p text:style-name="{"B" if block[2] else "P"}">{escape(block[1])}</text:p>')
        elif block[0] == "table":
            _, cols, cells, _ = block
            lines = [("H", [c for c, _ in cols])] + [("P", r) for r in cells]
            body += [f'<text:p text:style-name="{style}">'
                     + "<text:tab/>".join(escape(v) for v in values) + "</text:p>"
                     for style, values in lines]
    return document(styles, body)


def calc(st):
    """One sheet: every text in the first column, each table in columns of
    its own, amounts right aligned."""
    styles = """<office:automatic-styles>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="0.8in"/></style:style>
 <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="3.3in"/></style:style>
 <style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="0.85in"/></style:style>
 <style:style style:name="L" style:family="table-cell"><style:paragraph-properties fo:text-align="start"/><style:text-properties fo:font-size="9pt" style:font-name="Liberation Sans"/></style:style>
 <style:style style:name="R" style:family="table-cell"><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-size="9pt" style:font-name="Liberation Sans"/></style:style>
 <style:style style:name="HB" style:family="table-cell" style:parent-style-name="L"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="HR" style:family="table-cell" style:parent-style-name="R"><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>"""
    rows = []

    def cell(value, style):
        return (f'<table:table-cell table:style-name="{style}" office:value-type="string">'
                f'<text:p>{escape(value)}</text:p></table:table-cell>')
    for block in blocks(st):
        if block[0] == "page":
            rows.append('<table:table-row><table:table-cell/></table:table-row>')
        elif block[0] == "text":
            rows.append(f"<table:table-row>{cell(block[1], 'HB' if block[2] else 'L')}"
                        "</table:table-row>")
        else:
            _, cols, cells, _ = block
            rows.append("<table:table-row>" + "".join(
                cell(t, "HR" if a == "r" else "HB") for t, a in cols) + "</table:table-row>")
            for r in cells:
                rows.append("<table:table-row>" + "".join(
                    cell(v, "R" if a == "r" else "L") for v, (_, a) in zip(r, cols))
                    + "</table:table-row>")
            rows.append('<table:table-row><table:table-cell/></table:table-row>')
    columns = ('<table:table-column table:style-name="co1"/>'
               '<table:table-column table:style-name="co2"/>'
               '<table:table-column table:style-name="co3" table:number-columns-repeated="3"/>')
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document {NS} '
            f'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">{styles}'
            f'<office:body><office:spreadsheet><table:table table:name="Statement">{columns}'
            f'{"".join(rows)}</table:table></office:spreadsheet></office:body>'
            '</office:document>\n')


def convert_all(sources, corpus, workdir, env):
    """sources: {name: (text, suffix)}; one LibreOffice run saves them all as
    PDF into the corpus."""
    folder = os.path.join(workdir, "office")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for name, (text, suffix) in sources.items():
        paths.append(os.path.join(folder, name + suffix))
        with open(paths[-1], "w") as f:
            f.write(text)
    profile = os.path.join(workdir, "profile")
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                    "--convert-to", "pdf", "--outdir", folder] + paths, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in sources:
        shutil.move(os.path.join(folder, name + ".pdf"), os.path.join(corpus, name + ".pdf"))
