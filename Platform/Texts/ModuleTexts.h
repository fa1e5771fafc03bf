#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <variant>

namespace tamberlode {

// One value filled into a text: a whole number for "%lld", a text for "%@".
using TextArg = std::variant<qint64, QString>;

// Fills "%lld" and "%@" in the order they stand, one argument each. Numbers
// are written plainly (no grouping); a placeholder without an argument stays.
QString fillText(const QString &pattern, std::initializer_list<TextArg> args);

// What the language rule reads from the running process.
struct LanguageInputs {
    QStringList localizations;          // languages the application itself is translated into
    QStringList preferredLocalizations; // the system's pick among them, best first
    QStringList preferredLanguages;     // the user's languages, best first
    bool isAppBundle = false;           // running inside the application (not a tool or test)
};

// The fixed texts of one in-house library: English keys, with a Spanish table
// compiled in as a Qt resource (a JSON object from English key to text). The
// language is chosen once per table by the rule shared by all our libraries.
class ModuleTexts {
public:
    // `spanishTable` is the resource path of the library's Spanish JSON table.
    ModuleTexts(QString spanishTable, const LanguageInputs &inputs);

    static const QStringList &supportedLanguages();
    // The language of a locale identifier ("es-MX" gives "es"); the identifier
    // itself when it names no language.
    static QString languageCode(const QString &identifier);
    static QString chooseLanguage(const LanguageInputs &inputs);
    // The inputs of this process: the application declares its own
    // translations and that it is the application through the properties
    // "localizations" and "isAppBundle" of the QCoreApplication object.
    static LanguageInputs processInputs();

    const QString &language() const { return language_; }
    // The text for an English key; the key itself when the table lacks it.
    QString text(const QString &key) const;
    QString text(const QString &key, std::initializer_list<TextArg> args) const;

private:
    QString language_;
    QHash<QString, QString> table_;
};

} // namespace tamberlode
