/*
 * Turns enum codes and the reader's plain English notes into the sentences the user sees, each put
 * through uiText. The functions for codes pick a sentence by case, and the ones that switch return
 * an empty string for a value no case covers. Notes take a longer path: noteText tries the
 * patterns that capture values, then the exact notes, then one known opening, and hands back the
 * note itself if nothing fits. The tables behind it are only read, so the functions can be called
 * in any order.
 */
#include "TamberlodeApp/window/MessageTexts.h"

#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/MoneyText.h"

#include <array>

namespace tamberlode {

// Only a balance break puts a value into its sentence, so `suspect.expected` is not read for the
// other kinds.
QString explanation(const Suspect &suspect) {
    switch (suspect.kind) {
    case Suspect::Kind::balanceBreak:
        return uiText("The printed balance doesn’t follow from the row above (expected %@).",
                      {MoneyText::text(suspect.expected)});
    case Suspect::Kind::flagged:
        return uiText("Flagged when it was read.");
    case Suspect::Kind::removingBalances:
        return uiText("Leaving this row out would make the statement balance.");
    case Suspect::Kind::signFlipBalances:
        return uiText(
            "Reversing this row’s sign (money in or out) would make the statement balance.");
    }
    // The switch has no default, so a compiler that checks enum switches can point out a kind
    // added later. Until that kind has a sentence it comes out as an empty string.
    return {};
}

// The search is not tied to the start of `text`; a pattern that needs that says so with ^. A match
// gives exactly one entry per group, so group n is at index n - 1: "(a)|(b)" on "b" gives an empty
// first entry and "b" second.
std::optional<QStringList> captureGroups(const QRegularExpression &pattern, const QString &text) {
    if (!pattern.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList groups;
    // Starts at 1 because group 0 is the whole match. Counting the pattern's groups, rather than
    // those that matched, keeps later values in their places.
    for (int i = 1; i <= pattern.captureCount(); ++i)
        groups.append(match.hasCaptured(i) ? match.captured(i) : QStringLiteral(""));
    return groups;
}

namespace {

// A reader's note with values in it, and the user's sentence for it. The groups fill the
// sentence's placeholders in order, so both must list the values in the same order.
struct NotePattern {
    QRegularExpression pattern;
    const char *text;
};

// The reader's notes that carry values, in the order they are tried.
const std::array<NotePattern, 5> &notePatterns() {
    // Built on the first call and kept, so the expressions are not set up again for each note. A
    // pattern without a closing $ accepts further text after the part it knows and drops it. The
    // quoted line is matched greedily up to the last quote, so quotes inside it stay in the value.
    static const std::array<NotePattern, 5> patterns{{
        {QRegularExpression(QStringLiteral("^date (\\S+) can't be read in this date order")),
         "The date %@ can’t be read in this date order (MM/DD or DD/MM). Check the date order."},
        {QRegularExpression(
             QStringLiteral("^a dated line on page (\\d+) had no amount: \"(.*)\"$")),
         "A dated line on page %@ had no amount and wasn’t added: “%@”."},
        {QRegularExpression(QStringLiteral(
             "^balance forward (\\S+) doesn't follow from the rows above \\((\\S+)\\)")),
         "The balance forward %@ doesn’t follow from the rows above (%@). Rows may be missing."},
        {QRegularExpression(QStringLiteral("^(\\d+) dated lines? with amounts outside any "
                                           "transaction table \\(page ([^)]+)\\)")),
         "%@ dated lines with amounts are outside any transaction table (page %@). Check they "
         "aren’t transactions."},
        {QRegularExpression(QStringLiteral("^(\\d+) dated lines? with amounts in a transaction "
                                           "table weren't read as rows \\(page ([^)]+)\\)")),
         "%@ dated lines with amounts in a transaction table weren’t read as rows (page %@). "
         "Check them against the page."},
    }};
    return patterns;
}

// A note without values, compared as a whole, and the user's sentence for it.
struct ExactNote {
    const char *note;
    const char *text;
};

// Two notes may share a sentence: a date outside the period and one far outside it read the same
// to the user. The declared size has to grow with the list, or a further entry doesn't compile.
constexpr std::array<ExactNote, 8> exactNotes{{
    {"amount sits between two columns",
     "The amount sits between two columns, so its sign may be wrong."},
    {"more than one amount on the row", "There’s more than one amount on this line."},
    {"check number not found", "The check number wasn’t found."},
    {"date is far outside the statement period", "The date is outside the statement period."},
    {"date is outside the statement period", "The date is outside the statement period."},
    {"year taken from other dates on the statement",
     "The year was taken from other dates on the statement."},
    {"year unknown (no statement period found)",
     "The year is unknown (no statement period found)."},
    {"balance changed but no transactions were read",
     "The balance changed, but no transactions were read for this account."},
}};

} // namespace

// For example, "date 25/03 can't be read in this date order" matches the first pattern with the
// one group "25/03". The sentence then gets "25/03" and an empty second value.
QString noteText(const QString &note) {
    for (const NotePattern &known : notePatterns()) {
        // Every pattern has one or two groups; a text without a second
        // placeholder leaves the second value out.
        if (const auto groups = captureGroups(known.pattern, note))
            return uiText(known.text, {groups->value(0), groups->value(1)});
    }
    // The whole note must be equal, case included; one extra word sends it on to the steps below.
    for (const ExactNote &known : exactNotes) {
        if (note == QLatin1String(known.note))
            return uiText(known.text);
    }
    // Only the opening is compared, so whatever the reader adds after it is not shown.
    if (note.startsWith(QLatin1String("sign not certain")))
        return uiText("Money in or out isn’t certain: the statement shows no sign, section or "
                      "balance for it.");
    // An unknown note still reaches the user, in the reader's own words.
    return note;
}

QString unavailableMessage(AIUnavailableReason reason) {
    switch (reason) {
    case AIUnavailableReason::olderMacOS:
        return uiText("Category suggestions need macOS 26 or later.");
    case AIUnavailableReason::deviceNotEligible:
        return uiText("This Mac can’t run Apple Intelligence, so categories aren’t suggested.");
    case AIUnavailableReason::appleIntelligenceOff:
        return uiText("Turn on Apple Intelligence in System Settings › Apple Intelligence & Siri "
                      "to get category suggestions.");
    case AIUnavailableReason::modelNotReady:
        return uiText(
            "Apple Intelligence is still getting ready. Suggestions start when it’s done.");
    // Both get the general sentence, which names no cause and asks nothing of the user.
    case AIUnavailableReason::turnedOff:
    case AIUnavailableReason::unknown:
        return uiText("Apple Intelligence isn’t available right now.");
    }
    return {};
}

// Any order other than monthFirst counts as day first, here and in refusedDateText, so the label
// and the refusal agree.
QString label(DateOrder order) {
    return order == DateOrder::monthFirst ? uiText("MM/DD (US)") : uiText("DD/MM (UK, EU, AU)");
}

QString refusedDateText(DateOrder order) {
    return order == DateOrder::monthFirst
               ? uiText("Not a date in this statement’s order: type it as MM/DD/YYYY.")
               : uiText("Not a date in this statement’s order: type it as DD/MM/YYYY.");
}

QString refusedAmountText() {
    return uiText("Not an amount: type it as 1234.56 or -1234.56.");
}

// These are phrases rather than sentences, without a capital or full stop of their own, so they
// can stand inside other text.
QString label(RegionHints::Reason reason) {
    switch (reason) {
    case RegionHints::Reason::dayFirstDates:
        return uiText("dates like 25/03 (day first)");
    case RegionHints::Reason::otherCurrency:
        return uiText("amounts in £ or €");
    case RegionHints::Reason::commaDecimals:
        return uiText("amounts like 1.234,56");
    case RegionHints::Reason::ukWording:
        return uiText("wording like “sort code” or “paid in”");
    case RegionHints::Reason::a4Paper:
        return uiText("A4 paper");
    }
    return {};
}

} // namespace tamberlode
