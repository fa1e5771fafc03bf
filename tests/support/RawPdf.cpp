/*
 * Builds small PDFs as byte strings: text helpers write content streams, streamObject wraps a
 * stream in its dictionary, and the two PDF builders gather objects in a list for objectsPdf to
 * assemble. An object's number is its place in that list counted from 1. References are written as
 * plain numbers, often before the object they name is appended, so the order of the append calls
 * must not change.
 */
#include "tests/support/RawPdf.h"

namespace tamberlode::testing {

// The text goes between the parentheses unescaped, so a backslash or an unbalanced parenthesis in
// it would change the PDF string.
QByteArray textAt(double x, double y, const QByteArray &text, int size) {
    return "BT /F1 " + QByteArray::number(size) + " Tf " + QByteArray::number(x) + " " +
           QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
}

namespace {

// Helvetica's advance of the characters that the tests' right-aligned texts
// (amounts, and the headings of money columns) use, in thousandths of an em;
// 556, a digit's, for any other.
int helveticaWidth(char c) {
    switch (c) {
    case ',':
    case '.':
    case 't':
        return 278;
    case 'i':
    case 'l':
        return 222;
    case '-':
    case 'r':
        return 333;
    case 'c':
    case 's':
        return 500;
    case '+':
        return 584;
    case 'B':
        return 667;
    case 'D':
    case 'w':
        return 722;
    case 'W':
        return 944;
    default:
        return 556;
    }
}

// Fixed notation, because PDF numbers have no exponent form; 477.54 becomes 477.540.
QByteArray number(double value) {
    return QByteArray::number(value, 'f', 3);
}

} // namespace

// For right-aligned text the start is found by subtracting the drawn width from x. "1.50" at size
// 10 with tracking 100 is 3 gaps of 1 pt plus 19.46 pt of glyphs, so x = 500 starts at 477.54.
QByteArray spacedTextAt(double x, double y, const QByteArray &text, double size,
                        const LetterSpacing &spacing) {
    if (spacing.right) {
        // Up to the last character's end, not past its spacing.
        double width = (text.size() - 1) * spacing.tracking * size / 1000 - spacing.tc;
        // Adds tc once per character; the one subtracted beforehand leaves spacing only between
        // characters.
        for (char c : text)
            width += helveticaWidth(c) * size / 1000 + spacing.tc + (c == ' ' ? spacing.tw : 0);
        x -= width;
    }
    QByteArray array;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // TJ subtracts its numbers from the position, so the sign is turned to push characters
        // apart: tracking 50 gives (a) -50 (b).
        if (i > 0 && spacing.tracking)
            array += ' ' + QByteArray::number(-spacing.tracking) + ' ';
        array += '(' + text.mid(i, 1) + ')';
    }
    return "BT /F1 " + number(size) + " Tf " + number(spacing.tc) + " Tc " + number(spacing.tw) +
           " Tw " + number(x) + " " + number(y) + " Td [" + array + "] TJ ET\n";
}

// The order of the steps matters: compress, flip, cut, then measure. /Length therefore counts the
// bytes really stored, even in a damaged stream, and a cut also takes away the flipped byte.
// Flipping needs a stream of at least one byte.
QByteArray streamObject(const QByteArray &content, const RawStorage &storage,
                        const QByteArray &entries) {
    // qCompress gives a zlib stream after four bytes of length.
    QByteArray stream = content;
    for (int d = 0; d < storage.deflated; ++d)
        stream = qCompress(stream, 9).mid(4);
    if (storage.flipLastByte)
        stream.back() = char(stream.back() ^ 0xff);
    stream.chop(storage.cut);
    // One filter name for each round of compression, so a reader undoes as many as were applied.
    const QByteArray filters =
        storage.deflated
            ? " /Filter [" + QByteArray(" /FlateDecode").repeated(storage.deflated) + " ]"
            : "";
    return "<< /Length " + QByteArray::number(stream.size()) + filters + entries + " >>\nstream\n" +
           stream + "\nendstream";
}

namespace {

// The entries of the standard security handler that make `encryption`.
QByteArray handler(Encryption encryption) {
    // `none` is listed only to cover the enum, since rawPdf asks for a handler only when there is
    // encryption.
    switch (encryption) {
    case Encryption::none:
    case Encryption::password:
        return "/V 1 /R 2 /Length 40";
    case Encryption::unknownRevision:
        return "/V 7 /R 7 /Length 256";
    case Encryption::aesWithoutCryptFilter:
        return "/V 4 /R 4 /Length 128 /StmF /StdCF /StrF /StdCF";
    case Encryption::identity:
        return "/V 4 /R 4 /Length 128 /CF << >> /StmF /Identity /StrF /Identity";
    }
    return {};
}

} // namespace

// Page i is object 4 + 2i and its content stream 5 + 2i. Two pages take objects 4 to 7, which
// makes the encryption dictionary object 8.
QByteArray rawPdf(const QList<RawPage> &pages, Encryption encryption) {
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    const int firstPage = 4; // 1 catalog, 2 pages, 3 font
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " +
                   QByteArray::number(pages.size()) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages.size(); ++i) {
        const RawPage &p = pages[i];
        QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [" + p.mediaBox.toLatin1() + "]";
        if (!p.cropBox.isEmpty())
            page += " /CropBox [" + p.cropBox.toLatin1() + "]";
        if (p.rotate)
            page += " /Rotate " + QByteArray::number(p.rotate);
        // A page that borrows another's content still appends its own stream below, or the numbers
        // of all later pages would shift.
        const int content = p.contentOf >= 0 ? p.contentOf : i;
        page += " /Resources << /Font " + (p.fonts.isEmpty() ? "<< /F1 3 0 R >>" : p.fonts) +
                " >> /Contents " + QByteArray::number(firstPage + 2 * content + 1) + " 0 R >>";
        objects.append(page);
        objects.append(streamObject(p.content, {.deflated = p.deflated}));
    }
    QByteArray trailerExtra;
    if (encryption != Encryption::none) {
        // The standard security handler; its /U does not match the empty
        // password, so where it applies readers must ask for one.
        objects.append("<< /Filter /Standard " + handler(encryption) + " /P -4 /O <" +
                       QByteArray(64, 'a') + "> /U <" + QByteArray(64, 'b') + "> >>");
        // The dictionary was appended last, so the list's size is its object number.
        trailerExtra = " /Encrypt " + QByteArray::number(objects.size()) +
                       " 0 R /ID [<00112233445566778899aabbccddeeff> "
                       "<00112233445566778899aabbccddeeff>]";
    }

    return objectsPdf(objects, trailerExtra);
}

QByteArray rawPdfInParts(const QList<QByteArray> &parts, const RawStorage &storage) {
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray refs;
    // The single page is object 4, so the parts start at 5 and must be appended in this same
    // order.
    for (int i = 0; i < parts.size(); ++i)
        refs += QByteArray::number(5 + i) + " 0 R ";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                   "/F1 3 0 R >> >> /Contents [" +
                   refs + "] >>");
    for (const QByteArray &part : parts)
        objects.append(streamObject(part, storage));
    return objectsPdf(objects, {});
}

} // namespace tamberlode::testing
