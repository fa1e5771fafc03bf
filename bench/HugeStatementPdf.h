#pragma once

#include "tests/support/RawPdf.h"

#include <QList>

namespace tamberlode::bench {

// A long statement as a yearly business statement may run: `pages` small
// pages of a table heading and one or two dated rows each, every fourth page
// empty (they all share one empty content stream), so one row a page.
// With `text` false, every page is empty: a file of pages without text.
inline QByteArray hugeStatementPdf(int pages, bool text = true) {
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 {},
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                 testing::streamObject({})};
    constexpr int emptyContent = 4;
    const QByteArray heading =
        testing::textAt(40, 740, "Date", 9) + testing::textAt(90, 740, "Description", 9) +
        testing::textAt(400, 740, "Amount", 9) + testing::textAt(500, 740, "Balance", 9);
    QByteArray kids;
    kids.reserve(qsizetype(pages) * 12);
    qint64 balance = 100000000;
    for (int page = 0; page < pages; ++page) {
        int content = emptyContent;
        if (text && page % 4 != 3) {
            QByteArray stream = heading;
            for (int row = 0; row < (page % 4 == 0 ? 2 : 1); ++row) {
                const int n = page * 2 + row;
                const qint64 cents = (n % 3 == 0 ? 1 : -1) * (100 + (n * 7919) % 90000);
                balance += cents;
                const double y = 726 - row * 12;
                stream +=
                    testing::textAt(40, y,
                                    QByteArray::number(1 + page % 12) + "/" +
                                        QByteArray::number(1 + n % 28) + "/2024",
                                    9) +
                    testing::textAt(90, y, "CARD PAYMENT " + QByteArray::number(n), 9) +
                    testing::textAt(400, y, QByteArray::number(double(cents) / 100, 'f', 2), 9) +
                    testing::textAt(500, y, QByteArray::number(double(balance) / 100, 'f', 2), 9);
            }
            objects.append(testing::streamObject(stream));
            content = int(objects.size());
        }
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                       "<< /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(content) + " 0 R >>");
        kids += QByteArray::number(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return objectsPdf(objects);
}

} // namespace tamberlode::bench
