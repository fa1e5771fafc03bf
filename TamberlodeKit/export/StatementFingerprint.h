#pragma once

#include "TamberlodeKit/reading/PageText.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>

namespace tamberlode {

// The identity by which an open statement is recognised when it is opened
// again: "t" and the SHA-256 of the versioned text form of its pages, or, when
// the pages hold no text, the SHA-256 of the file's bytes (no prefix; "t" is not
// a hex digit, so the two never collide). Positions, sizes and glyph counts
// don't enter, so another file with the same words in the same lines matches.
QString statementFingerprint(const QList<PageText> &pages, const QByteArray &fileData);

// The same fingerprint taken page by page, in page order, so that the pages
// need not be held at once.
class StatementFingerprinter {
public:
    StatementFingerprinter();
    void add(const PageText &page);
    // The fingerprinter is spent.
    QString result(const QByteArray &fileData);

private:
    QCryptographicHash m_hash;
    bool m_firstPage = true;
    bool m_blank = true;
};

// The 64 lower-case hex digits of the SHA-256 digest.
QString sha256Hex(const QByteArray &data);

} // namespace tamberlode
