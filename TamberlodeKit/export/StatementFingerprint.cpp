#include "TamberlodeKit/export/StatementFingerprint.h"

#include "TamberlodeKit/text/Unicode.h"

namespace tamberlode {

namespace {

// The tag and a line feed start the hashed text; another tag would change
// every text fingerprint.
constexpr QLatin1String textFormTag("tamberlode-text-1\n");

} // namespace

QString sha256Hex(const QByteArray &data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

StatementFingerprinter::StatementFingerprinter() : m_hash(QCryptographicHash::Sha256) {
    m_hash.addData(QByteArrayView(textFormTag.data(), textFormTag.size()));
}

// The hashed text: lines joined by line feeds, pages by form feeds; nothing
// trimmed. UTF-8 taken line by line is that of the whole, as no character
// spans two lines.
void StatementFingerprinter::add(const PageText &page) {
    if (!m_firstPage)
        m_hash.addData("\f");
    m_firstPage = false;
    bool firstLine = true;
    for (const Line &line : page.lines) {
        if (!firstLine)
            m_hash.addData("\n");
        firstLine = false;
        const QString text = line.text();
        m_blank = m_blank && Unicode::isBlank(text);
        m_hash.addData(text.toUtf8());
    }
}

QString StatementFingerprinter::result(const QByteArray &fileData) {
    if (m_blank)
        return sha256Hex(fileData);
    return QLatin1Char('t') + QString::fromLatin1(m_hash.result().toHex());
}

QString statementFingerprint(const QList<PageText> &pages, const QByteArray &fileData) {
    StatementFingerprinter fingerprinter;
    for (const PageText &page : pages)
        fingerprinter.add(page);
    return fingerprinter.result(fileData);
}

} // namespace tamberlode
