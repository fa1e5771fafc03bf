#include "TamberlodeApp/model/Localized.h"

#include <QCoreApplication>

namespace tamberlode {

QString localized(const char *english, const QVariantList &values) {
    return filledPlaceholders(QCoreApplication::translate("Tamberlode", english), values);
}

QString filledPlaceholders(const QString &format, const QVariantList &values) {
    static const QString number = QStringLiteral("%lld");
    static const QString text = QStringLiteral("%@");
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const bool isNumber = QStringView(format).sliced(i).startsWith(number);
        const bool isText = !isNumber && QStringView(format).sliced(i).startsWith(text);
        if ((isNumber || isText) && next < values.size()) {
            const QVariant &value = values.at(next++);
            result += isNumber ? QString::number(value.toLongLong()) : value.toString();
            i += isNumber ? number.size() : text.size();
        } else {
            result += format.at(i++);
        }
    }
    return result;
}

} // namespace tamberlode
