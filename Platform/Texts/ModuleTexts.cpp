/*
 * Picks one language for a library's texts and looks each text up, with the English key as the
 * fallback. The constructor settles everything: chooseLanguage() decides from the inputs, and only
 * Spanish loads a table. After that text() just reads, and its second form passes the pattern it
 * found to fillText().
 */
#include "Platform/Texts/ModuleTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace tamberlode {

QString fillText(const QString &pattern, std::initializer_list<TextArg> args) {
    static const QString number = QStringLiteral("%lld");
    static const QString text = QStringLiteral("%@");
    QString out;
    out.reserve(pattern.size());
    auto next = args.begin();
    qsizetype i = 0;
    // The pattern is scanned once and values go straight to `out`, so a "%@" inside a filled-in
    // value is not filled again.
    while (i < pattern.size()) {
        const bool isNumber = QStringView(pattern).sliced(i).startsWith(number);
        const bool isText = QStringView(pattern).sliced(i).startsWith(text);
        if ((isNumber || isText) && next != args.end()) {
            // The argument's own type decides how it is written, not the placeholder: "%@ of %lld"
            // with 2 and 5 gives "2 of 5".
            if (const auto *n = std::get_if<qint64>(&*next))
                out += QString::number(*n);
            else
                out += std::get<QString>(*next);
            ++next;
            i += isNumber ? number.size() : text.size();
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

const QStringList &ModuleTexts::supportedLanguages() {
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("es")};
    return languages;
}

QString ModuleTexts::languageCode(const QString &identifier) {
    const QLocale locale(identifier);
    // QLocale falls back to "C" for identifiers it cannot read.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return identifier;
    const QString name = locale.name();
    return name.left(name.indexOf(u'_'));
}

QString ModuleTexts::chooseLanguage(const LanguageInputs &inputs) {
    const bool localized = std::any_of(inputs.localizations.begin(), inputs.localizations.end(),
                                       [](const QString &l) { return l != u"Base"; });
    // An application with translations of its own settles the language, so its libraries do not
    // differ from it: if its pick is "de", the texts are English even when the user also lists
    // Spanish. The entry "Base" does not count as a translation.
    if (localized || inputs.isAppBundle) {
        const QString first = inputs.preferredLocalizations.isEmpty()
                                  ? QStringLiteral("en")
                                  : languageCode(inputs.preferredLocalizations.first());
        return supportedLanguages().contains(first) ? first : QStringLiteral("en");
    }
    for (const QString &language : inputs.preferredLanguages) {
        const QString code = languageCode(language);
        if (supportedLanguages().contains(code))
            return code;
    }
    return QStringLiteral("en");
}

LanguageInputs ModuleTexts::processInputs() {
    LanguageInputs inputs;
    inputs.preferredLanguages = QLocale().uiLanguages();
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        // Both properties must be set on the application object before this runs; unset ones read
        // as an empty list and false.
        inputs.localizations = app->property("localizations").toStringList();
        inputs.isAppBundle = app->property("isAppBundle").toBool();
    }
    // The system's pick among the application's own translations: the first
    // user language the application has, else its first translation.
    for (const QString &language : inputs.preferredLanguages) {
        const QString code = languageCode(language);
        if (inputs.localizations.contains(code)) {
            inputs.preferredLocalizations.append(code);
            break;
        }
    }
    if (inputs.preferredLocalizations.isEmpty() && !inputs.localizations.isEmpty())
        inputs.preferredLocalizations.append(inputs.localizations.first());
    return inputs;
}

ModuleTexts::ModuleTexts(QString spanishTable, const LanguageInputs &inputs)
    : language_(chooseLanguage(inputs)) {
    if (language_ != u"es")
        return;
    // A table that cannot be opened or parsed leaves table_ empty, so text() returns the English
    // keys.
    QFile file(spanishTable);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // A value that is not a string is replaced by its key.
    for (auto it = object.begin(); it != object.end(); ++it)
        table_.insert(it.key(), it.value().toString(it.key()));
}

QString ModuleTexts::text(const QString &key) const {
    return table_.value(key, key);
}

QString ModuleTexts::text(const QString &key, std::initializer_list<TextArg> args) const {
    return fillText(text(key), args);
}

} // namespace tamberlode
