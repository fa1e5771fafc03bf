#include "TamberlodeKit/export/ExportNames.h"

#include "TamberlodeKit/text/Unicode.h"

#include <QChar>

namespace tamberlode::Exporter {

namespace {

// Longer names are cut to their first graphemes, as they stand.
constexpr qsizetype longNameBytes = 200;
constexpr qsizetype cutNameGraphemes = 120;
// What Linux file systems allow for one name, in UTF-8 bytes.
constexpr qsizetype maxNameBytes = 255;
// Room kept by a cut name for a clash's " 2" ... " 9999999".
constexpr qsizetype uniquingRoom = 8;

qsizetype utf8Length(const QString &text) {
    return text.toUtf8().size();
}

// Steps that make any text a name: no path separators, no forbidden
// characters, no white space at the ends and no leading or trailing dots.
QString cleanedName(const QString &title) {
    QString name = Unicode::nfc(title);
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'|')
            c = u'-';
    name = Unicode::trimmedWhitespace(removingForbidden(name));
    qsizetype start = 0;
    while (start < name.size() && name[start] == u'.')
        ++start;
    qsizetype end = name.size();
    while (end > start && name[end - 1] == u'.')
        --end;
    name = name.mid(start, end - start);
    return name.isEmpty() ? QStringLiteral("Statement") : name;
}

// The extension follows the last dot of the name; a leading dot starts no
// extension.
qsizetype extensionDot(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && dot < name.size() - 1 ? dot : -1;
}

QString uniqueAgainstLowered(const QString &name, const QSet<QString> &lowered) {
    if (!lowered.contains(name.toLower()))
        return name;
    const qsizetype dot = extensionDot(name);
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (qint64 n = 2;; ++n) {
        const QString candidate = base + u' ' + QString::number(n) + extension;
        if (!lowered.contains(candidate.toLower()))
            return candidate;
    }
}

} // namespace

QString accountKey(const ReviewAccount &account) {
    return account.number.isEmpty() ? account.id.toString() : account.number;
}

ExportOptions effectiveOptions(const QList<ExportRow> &rows, const ExportOptions &options) {
    if (options.format != ExportFormat::csv)
        return options;
    ExportOptions effective = options;
    QSet<QString> accounts;
    QSet<QUuid> statements;
    for (const ExportRow &row : rows) {
        accounts.insert(accountKey(*row.account));
        statements.insert(row.statement->id);
    }
    if (accounts.size() >= 2)
        effective.includeAccount = true;
    if (effective.includeAccount && statements.size() >= 2)
        effective.includeStatement = true;
    return effective;
}

QString removingForbidden(const QString &text) {
    QString result;
    result.reserve(text.size());
    for (char32_t c : Unicode::scalars(text)) {
        const QChar::Category category = QChar::category(c);
        if (c == U'*' || c == U'?' || c == U'"' || c == U'<' || c == U'>' ||
            category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

QString fileName(const QString &title, ExportFormat format, const QString &suffix) {
    const QString extension = u'.' + fileExtension(format);
    const QString name = cleanedName(title + suffix);
    if (utf8Length(name) <= longNameBytes)
        return name + extension;
    // The title gives way; the suffix and the extension tell the files apart.
    const QString kept = name.endsWith(suffix) ? suffix : QString();
    QString head = Unicode::graphemePrefix(name.chopped(kept.size()), cutNameGraphemes);
    head = Unicode::utf8Prefix(head, maxNameBytes - uniquingRoom - utf8Length(kept) -
                                         utf8Length(extension));
    if (head.isEmpty()) // one grapheme longer than a whole name
        head = QStringLiteral("Statement");
    return head + kept + extension;
}

QString uniqueName(const QString &name, const QSet<QString> &taken) {
    QSet<QString> lowered;
    lowered.reserve(taken.size());
    for (const QString &t : taken)
        lowered.insert(t.toLower());
    return uniqueAgainstLowered(name, lowered);
}

QList<ExportFile> uniquingNames(QList<ExportFile> files) {
    QSet<QString> lowered;
    for (ExportFile &file : files) {
        file.name = uniqueAgainstLowered(file.name, lowered);
        lowered.insert(file.name.toLower());
    }
    return files;
}

} // namespace tamberlode::Exporter
