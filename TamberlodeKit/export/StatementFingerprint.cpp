#include "TamberlodeKit/export/StatementFingerprint.h"

#include "TamberlodeKit/text/Unicode.h"

#include <QCryptographicHash>
#include <QStringList>

namespace tamberlode {

namespace {

// The tag and a line feed start the hashed text; another tag would change
// every text fingerprint.
constexpr QLatin1String textFormTag("tamberlode-text-1\n");

// Lines joined by line feeds, pages by form feeds; nothing trimmed.
QString textForm(const QList<PageText> &pages) {
    QStringList pageTexts;
    pageTexts.reserve(pages.size());
    for (const PageText &page : pages) {
        QStringList lines;
        lines.reserve(page.lines.size());
        for (const Line &line : page.lines)
            lines.append(line.text());
        pageTexts.append(lines.join(QChar(u'\n')));
    }
    return pageTexts.join(QChar(u'\f'));
}

} // namespace

QString sha256Hex(const QByteArray &data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString statementFingerprint(const QList<PageText> &pages, const QByteArray &fileData) {
    const QString text = textForm(pages);
    if (Unicode::isBlank(text))
        return sha256Hex(fileData);
    return QLatin1Char('t') + sha256Hex((textFormTag + text).toUtf8());
}

} // namespace tamberlode
