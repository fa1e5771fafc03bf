#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes tiny PDFs by hand for tests that need what QPdfWriter cannot make:
// rotated pages, media boxes away from the origin, crop boxes, encryption.
namespace tamberlode::testing {

struct RawPage {
    QString mediaBox = "0 0 612 792";
    QString cropBox;       // empty: none
    int rotate = 0;        // /Rotate
    QByteArray content;    // the page's content stream; font /F1 is Helvetica
    int contentOf = -1;    // draws the content stream of that earlier page instead
    bool deflated = false; // the content stream is stored compressed
};

// A PDF of the given pages. With `locked`, the document carries an encryption
// dictionary whose user password is not empty, so it cannot be opened.
QByteArray rawPdf(const QList<RawPage> &pages, bool locked = false);

// A content stream drawing `text` in 12 pt Helvetica with its baseline at (x, y).
QByteArray textAt(double x, double y, const QByteArray &text, int size = 12);

} // namespace tamberlode::testing
