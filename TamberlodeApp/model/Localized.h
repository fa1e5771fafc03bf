#pragma once

#include <QString>
#include <QVariantList>

namespace tamberlode {

// The application's texts are their English wording used as their own key.
// `localized` looks the key up and fills its placeholders in order: "%lld"
// with a whole number, "%@" with a text. Values are inserted as they are, so a
// name that holds "%1" or "%@" is never taken for a placeholder.
QString localized(const char *english, const QVariantList &values = {});
QString filledPlaceholders(const QString &format, const QVariantList &values);

} // namespace tamberlode
