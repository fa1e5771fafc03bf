/*
 * Picks the English wording that serves as the translation key, looks it up in the "Tamberlode"
 * context, then fills in the values. The singular is chosen before the lookup, so the singular and
 * plural wordings are separate keys, each with its own translation. Filling comes last, which
 * keeps the key the same whatever the values are.
 */
#include "TamberlodeApp/model/Localized.h"

#include <QCoreApplication>

#include <string_view>
#include <unordered_map>

namespace tamberlode {

namespace {

// The wording of a counting text when its first number is one; the plural
// text stays the key, as it would in a plural table.
const char *wordingForOne(std::string_view english) {
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program, so no text is copied.
    static const std::unordered_map<std::string_view, const char *> ones{
        {"%lld notes from reading this statement", "%lld note from reading this statement"},
        {"%lld rows · doesn’t balance", "%lld row · doesn’t balance"},
        {"%lld rows · balance not checked", "%lld row · balance not checked"},
        {"%lld rows · dates to set", "%lld row · dates to set"},
        {"%lld rows · balances", "%lld row · balances"},
        {"%lld rows · adds up (from the running balance)",
         "%lld row · adds up (from the running balance)"},
        {"%lld rows · checked by you", "%lld row · checked by you"},
        {"%lld rows · %lld to check", "%lld row · %lld to check"},
        {"%lld rows have no year", "%lld row has no year"},
        {"%lld rows to look at first.", "%lld row to look at first."},
        {"%lld pages", "%lld page"},
        {"%lld rows", "%lld row"},
        {"%lld rows in “%@”.", "%lld row in “%@”."},
        {"%lld zero-amount rows left out (QuickBooks doesn’t accept them).",
         "%lld zero-amount row left out (QuickBooks doesn’t accept it)."},
        {"%lld statements weren’t exported: they still need a look (a balance, flagged rows or "
         "dates to set).",
         "%lld statement wasn’t exported: it still needs a look (a balance, flagged rows or "
         "dates to set)."},
        {"%lld rows still flagged", "%lld row still flagged"},
        {"%lld reading notes", "%lld reading note"},
        {"%lld rows need a date before this statement can be exported: their date wasn’t read. "
         "Set them in the grid.",
         "%lld row needs a date before this statement can be exported: its date wasn’t read. Set "
         "it in the grid."},
        {"Export %lld Statements", "Export %lld Statement"},
        {"%lld of these files already exist in “%@”.",
         "%lld of these files already exists in “%@”."},
    };
    const auto found = ones.find(english);
    // The view was made from the whole C string given to localized, so its data still ends in a
    // null character and can go back as a key. A text without an entry keeps its wording.
    return found == ones.end() ? english.data() : found->second;
}

bool firstNumberIsOne(std::initializer_list<TextArg> values) {
    for (const TextArg &value : values) {
        // Texts before the first number are passed over and later numbers don't count: 1 and 5
        // give "1 row · 5 to check", while 5 and 1 keep "5 rows · 1 to check".
        if (const auto *number = std::get_if<qint64>(&value))
            return *number == 1;
    }
    return false;
}

} // namespace

QString localized(const char *english, std::initializer_list<TextArg> values) {
    const char *key = firstNumberIsOne(values) ? wordingForOne(english) : english;
    return fillText(QCoreApplication::translate("Tamberlode", key), values);
}

} // namespace tamberlode
