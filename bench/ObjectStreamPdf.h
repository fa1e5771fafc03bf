#pragma once

#include "tests/support/RawPdf.h"

#include <QList>
#include <QtEndian>

namespace tamberlode::bench {

// A statement of `pages` pages of 64 dated rows each. With `inObjectStream`
// every object that is not a stream (catalog, page tree, font, page objects)
// sits in one object stream found through a cross-reference stream, as PDF 1.5
// producers write it; without, the same objects are plain objects found
// through a cross-reference table.
inline QByteArray rowsStatementPdf(int pages, bool inObjectStream) {
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 {},
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (int page = 0; page < pages; ++page) {
        const int pageObject = int(objects.size()) + 1;
        kids += QByteArray::number(pageObject) + " 0 R ";
        QByteArray content;
        for (int row = 0; row < 64; ++row) {
            const double y = 740 - row * 11;
            const int n = page * 64 + row;
            content +=
                testing::textAt(40, y, QByteArray::number(1 + n % 28) + "/03", 9) +
                testing::textAt(90, y, "CARD PAYMENT " + QByteArray::number(n) + " MAPLE ST", 9) +
                testing::textAt(400, y, QByteArray::number(10 + n % 900) + ".25", 9) +
                testing::textAt(500, y, QByteArray::number(5000 + n) + ".75", 9);
        }
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                       "<< /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(pageObject + 1) + " 0 R >>");
        objects.append(testing::streamObject(content));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    if (!inObjectStream)
        return objectsPdf(objects);

    // The plain objects are the content streams; the object stream and the
    // cross-reference stream follow them.
    const int objectStream = int(objects.size()) + 1;
    const int xrefStream = objectStream + 1;
    QByteArray pdf = "%PDF-1.5\n";
    QByteArray index, packed;
    // Each entry: type (1 byte), offset or object stream (4), generation or
    // index in the stream (2).
    QByteArray entries(7 * (xrefStream + 1), '\0');
    const auto entry = [&](int object, quint8 type, quint32 field2, quint16 field3) {
        char *at = entries.data() + 7 * object;
        at[0] = char(type);
        qToBigEndian(field2, at + 1);
        qToBigEndian(field3, at + 5);
    };
    entry(0, 0, 0, 0xffff);
    int inStream = 0;
    for (int i = 0; i < objects.size(); ++i) {
        const int number = i + 1;
        if (!objects[i].endsWith("endstream")) {
            index += QByteArray::number(number) + ' ' + QByteArray::number(packed.size()) + ' ';
            packed += objects[i] + '\n';
            entry(number, 2, quint32(objectStream), quint16(inStream++));
        } else {
            entry(number, 1, quint32(pdf.size()), 0);
            pdf += QByteArray::number(number) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
    }
    entry(objectStream, 1, quint32(pdf.size()), 0);
    pdf += QByteArray::number(objectStream) + " 0 obj\n" +
           testing::streamObject(index + packed, {},
                                 " /Type /ObjStm /N " + QByteArray::number(inStream) + " /First " +
                                     QByteArray::number(index.size())) +
           "\nendobj\n";
    const qsizetype xref = pdf.size();
    entry(xrefStream, 1, quint32(xref), 0);
    pdf += QByteArray::number(xrefStream) + " 0 obj\n" +
           testing::streamObject(entries, {},
                                 " /Type /XRef /Size " + QByteArray::number(xrefStream + 1) +
                                     " /W [1 4 2] /Root 1 0 R") +
           "\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace tamberlode::bench
