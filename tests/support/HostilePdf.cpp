/*
 * Builds PDFs that are cheap to store but costly to parse, inflate or lay out. Page builders
 * return a RawPage for the caller to assemble, or share one content stream among many pages; the
 * other builders write whole files. Those that go through objectsPdf() refer to objects by their
 * place in the list, counted from 1, so the order of the list is part of the file's meaning.
 * Builders that write their own cross-reference data note byte offsets while appending, so nothing
 * may be inserted before an object once its offset is taken.
 */
#include "tests/support/HostilePdf.h"

#include <zlib.h>

namespace tamberlode::testing {

namespace {

// `pages` pages that all draw the first one's content stream.
QByteArray sharedContentPdf(int pages, RawPage first) {
    // Only the first page carries content; the rest point to page 0 through contentOf, so the file
    // hardly grows with `pages`. A value below 1 still gives one page.
    QList<RawPage> all{first};
    RawPage other = first;
    other.content.clear();
    other.contentOf = 0;
    while (all.size() < pages)
        all.append(other);
    return rawPdf(all);
}

} // namespace

RawPage longLinePage(int count) {
    // "ab " is 1.67 em wide: 20 pt at 12 pt.
    return {QStringLiteral("0 0 %1 792").arg(20 * count + 100),
            {},
            0,
            textAt(10, 400, QByteArray("ab ").repeated(count))};
}

RawPage manyLinesPage(int count, const QByteArray &word) {
    // The text starts at the top and steps down 5 pt a line. For 100 lines the page is 600 pt
    // high, the first baseline is at 500 and the last at 500 - 99 * 5 = 5, still on the page.
    QByteArray content = "BT /F1 4 Tf 10 " + QByteArray::number(5 * count) + " Td\n";
    content += ("(" + word + ") Tj 0 -5 Td\n").repeated(count);
    content += "ET\n";
    return {QStringLiteral("0 0 612 %1").arg(5 * count + 100), {}, 0, content};
}

RawPage overprintedPage(int count) {
    // Each digit moves back by its own width (556/1000 em) before the next.
    return {QStringLiteral("0 0 612 792"),
            {},
            0,
            "BT /F1 12 Tf 100 400 Td [" + QByteArray("(1) 556 ").repeated(count) + "] TJ ET\n"};
}

QByteArray scatteredWordsPdf(int pages, int count) {
    // A fixed sequence, so that every run reads the same file.
    quint32 seed = 1;
    const auto next = [&seed](int bound) {
        // Unsigned arithmetic wraps without undefined behaviour. The low eight bits are dropped
        // because they repeat after a short period in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    };
    QByteArray content = "BT /F1 9 Tf\n";
    // Tm sets an absolute position, so words don't follow one another. x runs from 10 to 599 and y
    // from 10 to 779, inside the 612 by 792 page.
    for (int i = 0; i < count; ++i)
        content += "1 0 0 1 " + QByteArray::number(10 + next(590)) + ' ' +
                   QByteArray::number(10 + next(770)) + " Tm (" + char('a' + next(26)) + ") Tj\n";
    content += "ET\n";
    return sharedContentPdf(pages, {QStringLiteral("0 0 612 792"), {}, 0, content});
}

QByteArray shortLinesPdf(int pages, int count) {
    return sharedContentPdf(pages, manyLinesPage(count, "x"));
}

QByteArray parseLoopPdf(ParseLoopAt where) {
    // The length is a reference to object 6, so a parser has to fetch that object before it knows
    // where the stream ends.
    const QByteArray loop = "<< /Length 6 0 R >>\nstream\nab\nendstream";
    const QByteArray extra = " /Extra [ " + loop + " ]";
    // Also the content of both pages; only in the pageContent case does the second page's stream
    // take its length from object 6.
    const QByteArray hello = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET";
    const QByteArray length =
        where == ParseLoopAt::pageContent ? "6 0 R" : QByteArray::number(hello.size());
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                            "/Resources << /Font << /F1 7 0 R >> >> /Contents ";

    QByteArray pdf = "%PDF-1.4\n";
    // Indexed by object number, up to 10 for the extra tree node; entry 0 is never used.
    qsizetype offsets[11] = {};
    const auto add = [&](int number, const QByteArray &body) {
        offsets[number] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    const bool inNode = where == ParseLoopAt::pagesNode;
    add(1, "<< /Type /Catalog /Pages 2 0 R" + (where == ParseLoopAt::opening ? extra : "") + " >>");
    // With pagesNode the root's second kid is object 10, which in turn holds page 4, so the
    // looping stream is met on the way down to that page.
    add(2, "<< /Type /Pages /Kids [3 0 R " + QByteArray(inNode ? "10" : "4") + " 0 R] /Count 2 >>");
    add(3, page + "8 0 R >>");
    add(4, page + "5 0 R" + (where == ParseLoopAt::pageObject ? extra : "") + " >>");
    add(5, "<< /Length " + length + " >>\nstream\n" + hello + "\nendstream");
    add(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    add(8,
        "<< /Length " + QByteArray::number(hello.size()) + " >>\nstream\n" + hello + "\nendstream");
    add(9, "[ " + loop + ' ' + loop + " ]");
    // Object 6 is nowhere: its entry points at object 9's array, past its header.
    offsets[6] = offsets[9] + qsizetype(qstrlen("9 0 obj\n"));
    if (inNode)
        add(10, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1" + extra +
                    " /MediaBox [0 0 300 400] >>");
    // One more than the highest object number, as the table also counts entry 0.
    const QByteArray size = inNode ? "11" : "10";

    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, because readers find entries by multiplication: ten
    // digits of offset and ten bytes of " 00000 n " with its newline. The space before the newline
    // is part of that.
    for (int number = 1; number < size.toInt(); ++number)
        pdf += QByteArray::number(offsets[number]).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return pdf;
}

namespace {

// `prefix`, `count` copies of `fill` and `suffix`, deflated as they are made.
QByteArray deflatedFill(const QByteArray &prefix, qint64 count, char fill,
                        const QByteArray &suffix) {
    z_stream zip = {};
    // Level 1 is the fastest, and a run of one character shrinks well even so.
    deflateInit(&zip, 1);
    QByteArray out;
    const auto push = [&](const QByteArray &in, int flush) {
        zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zip.avail_in = uInt(in.size());
        // A full chunk means that zlib may hold more output, so deflate is called again until it
        // leaves room in the chunk.
        do {
            char chunk[1 << 16];
            zip.next_out = reinterpret_cast<Bytef *>(chunk);
            zip.avail_out = sizeof chunk;
            deflate(&zip, flush);
            out.append(chunk, qsizetype(sizeof chunk - zip.avail_out));
        } while (zip.avail_out == 0);
    };
    push(prefix, Z_NO_FLUSH);
    const QByteArray block(1 << 20, fill);
    // One block of 1 MiB is reused, so memory stays small for any size. A count of 2.5 MiB pushes
    // 1, 1 and 0.5 MiB, after which `left` is negative and the loop ends.
    for (qint64 left = count; left > 0; left -= block.size())
        push(block.left(qsizetype(std::min<qint64>(left, block.size()))), Z_NO_FLUSH);
    // Z_FINISH comes only with the last piece; before it, all pieces belong to one deflate stream.
    push(suffix, Z_FINISH);
    deflateEnd(&zip);
    return out;
}

// Length counts the deflated bytes. `entries` goes straight into the dictionary, so it has to
// begin with a space.
QByteArray deflatedStream(const QByteArray &data, const QByteArray &entries) {
    return "<< /Length " + QByteArray::number(data.size()) + " /Filter /FlateDecode" + entries +
           " >>\nstream\n" + data + "\nendstream";
}

} // namespace

QByteArray bombPdf(BombAt where, qint64 size) {
    const QByteArray hello = textAt(72, 700, "Hello");
    const QByteArray bomb = deflatedFill("BT /F1 12 Tf 72 600 Td (", size, 'A', ") Tj ET\n");
    const QByteArray form = " /Type /XObject /Subtype /Form /BBox [0 0 612 792]";
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    // Left open on purpose: the resources and page dictionaries are still unclosed, so each case
    // can add its own entries before closing both.
    QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
                      "/Resources << /Font << /F1 3 0 R >>";
    switch (where) {
    // The page is object 4 and its content object 5 in all cases; the other two cases add objects
    // 6 and 7, in the order their references expect.
    case BombAt::content:
        objects += {page + " >> >>", deflatedStream(deflatedFill(hello + "BT /F1 12 Tf 72 600 Td (",
                                                                 size, 'A', ") Tj ET\n"),
                                                    {})};
        break;
    case BombAt::annotation:
        objects += {page + " >> /Annots [6 0 R] >>", streamObject(hello),
                    "<< /Type /Annot /Subtype /Square /Rect [0 0 612 792] /AP << /N 7 0 R >> >>",
                    deflatedStream(bomb, form + " /Resources << /Font << /F1 3 0 R >> >>")};
        break;
    case BombAt::softMask:
        objects += {page + " /ExtGState << /G1 6 0 R >> >> >>",
                    streamObject(hello + "/G1 gs 0 0 612 792 re f\n"),
                    "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >>",
                    deflatedStream(bomb, form + " /Group << /S /Transparency /CS /DeviceGray >> "
                                                "/Resources << /Font << /F1 3 0 R >> >>")};
        break;
    }
    return objectsPdf(objects);
}

QByteArray formUsedPdf(int uses) {
    // Each use is wrapped in q and Q, which restore the graphics state, so the uses don't affect
    // each other.
    const QByteArray content =
        textAt(72, 700, "Opening Balance 1,234.56") + QByteArray("q /Fm1 Do Q\n").repeated(uses);
    return objectsPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
         "/Resources << /Font << /F1 3 0 R >> /XObject << /Fm1 6 0 R >> >> >>",
         streamObject(content, {.deflated = 1}),
         streamObject("0 0 1 1 re f\n", {}, " /Type /XObject /Subtype /Form /BBox [0 0 1 1]")});
}

QByteArray deepPageTreePdf(int depth) {
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    // Nodes are objects 2 to depth + 1, each pointing to the next number. For a depth of 2,
    // objects 2 and 3 are nodes and the page is object 4.
    for (int node = 2; node < depth + 2; ++node)
        objects.append("<< /Type /Pages /Kids [" + QByteArray::number(node + 1) +
                       " 0 R] /Count 1 >>");
    objects.append("<< /Type /Page /MediaBox [0 0 612 792] >>");
    return objectsPdf(objects);
}

QByteArray linearizedPageCountPdf(qint64 pages, qint64 hintBytes) {
    const QByteArray hints = hintBytes ? " /H [1 " + QByteArray::number(hintBytes) + "]" : "";
    // The length a linearized file states is its own, in ten digits here.
    QByteArray pdf = objectsPdf(
        {"<< /Linearized 1 /L 0000000000 /N " + QByteArray::number(pages) + hints + " >>",
         "<< /Type /Catalog /Pages 3 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         "<< /Type /Page /MediaBox [0 0 612 792] >>"},
        "");
    // Both replacements keep the number of bytes, so the offsets already written stay right. A
    // file of 612 bytes gets 0000000612 in place of the ten zeros.
    pdf.replace("/Root 1 0 R", "/Root 2 0 R");
    pdf.replace("/L 0000000000", "/L " + QByteArray::number(pdf.size()).rightJustified(10, '0'));
    return pdf;
}

QByteArray predictorRowsPdf(int filters) {
    QByteArray pdf = "%PDF-1.5\n";
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    // Taken before object 3 is appended, since startxref must point at the cross-reference stream
    // itself.
    const QByteArray xref = QByteArray::number(pdf.size());
    // Filters and their parameters are paired by position, so both arrays repeat equally often. At
    // one byte a column, four filters ask for four rows of 250 MB, 1 GB in all.
    pdf += "3 0 obj\n<< /Type /XRef /Size 4 /Root 1 0 R /W [1 4 1] /Length 0 /Filter [" +
           QByteArray(" /FlateDecode").repeated(filters) + " ] /DecodeParms [" +
           QByteArray(" << /Predictor 12 /Columns 250000000 >>").repeated(filters) +
           " ] >>\nstream\n\nendstream\nendobj\n";
    pdf += "startxref\n" + xref + "\n%%EOF\n";
    return pdf;
}

QByteArray claimedPagesPdf(int objects) {
    QByteArray pdf = "%PDF-1.5\n";
    QList<int> offsets;
    for (const QByteArray &object :
         {QByteArray("<< /Type /Catalog /Pages 2 0 R >>"),
          "<< /Type /Pages /Kids [3 0 R] /Count " + QByteArray::number(objects) + " >>",
          QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")}) {
        offsets.append(int(pdf.size()));
        // The offset was just appended, so the list's size is this object's number, starting at 1.
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    }
    offsets.append(int(pdf.size())); // the stream's own
    // Entries of one byte of type, four of offset and one of generation, for
    // the objects there are; the ones it claims beyond them are free.
    QByteArray entries("\0\0\0\0\0\xff", 6);
    for (const int offset : offsets) {
        entries += '\1';
        // Highest byte first: an offset of 300 becomes 0 0 1 44, and the whole entry 1 0 0 1 44 0.
        for (int shift = 24; shift >= 0; shift -= 8)
            entries += char((offset >> shift) & 0xff);
        entries += '\0';
    }
    // Index limits the table to entries 0 to 4, 30 bytes in all, while Size and the page count
    // state `objects`.
    pdf += "4 0 obj\n<< /Type /XRef /Size " + QByteArray::number(objects) +
           " /Index [0 5] /W [1 4 1] /Root 1 0 R /Length " + QByteArray::number(entries.size()) +
           " >>\nstream\n" + entries + "\nendstream\nendobj\n";
    pdf += "startxref\n" + QByteArray::number(offsets.last()) + "\n%%EOF\n";
    return pdf;
}

} // namespace tamberlode::testing
