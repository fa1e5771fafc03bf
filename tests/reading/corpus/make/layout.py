"""Places a statement's blocks on US Letter pages for the producers that draw
at coordinates: each item is one piece of text at a point, left or right
aligned, with a role the producer's spacing may apply to."""

from dataclasses import dataclass

PAGE = (612, 792)
LEFT = 54

# Left edge, or right edge for right-aligned columns, by column count; a
# table block may give its own as a fifth item.
COLUMN_X = {3: [54, 110, 558], 4: [54, 120, 470, 558], 5: [54, 110, 400, 476, 558]}


@dataclass
class Item:
    x: float
    y: float        # baseline, from the top of the page
    text: str
    size: float
    bold: bool
    align: str      # l | r
    role: str       # title | text | head | date | desc | amount


def pages(blocks, body=9.0, leading=13.0):
    out = [[]]
    y = 60.0
    for block in blocks:
        kind = block[0]
        if kind == "page":
            out.append([])
            y = 60.0
        elif kind == "text":
            _, text, bold = block
            size = 13.0 if (bold and y == 60.0) else body
            out[-1].append(Item(LEFT, y, text, size, bold, "l", "text"))
            y += leading + (6 if size > body else 0)
        else:
            cols, cells, roles = block[1:4]
            xs = block[4] if len(block) > 4 else COLUMN_X[len(cols)]
            y += 6
            for (title, align), x in zip(cols, xs):
                out[-1].append(Item(x, y, title, body, True, align, "head"))
            y += leading
            for row in cells:
                for cell, (title, align), x, role in zip(row, cols, xs, roles):
                    if cell:
                        out[-1].append(Item(x, y, cell, body, False, align, role))
                y += leading
            y += 8
    return out
