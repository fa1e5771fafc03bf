/*
 * Guesses a category from keywords in a transaction's description. guess prepares the text, then
 * walks one ordered table and lets the first rule that applies and finds a keyword decide, even
 * when its decision is to give none. Table order is therefore priority, and moving a rule can
 * change results. The names are plain strings in the table, in builtInNames and in ruleFirst, and
 * have to be spelled alike, since they are compared exactly.
 */
#include "TamberlodeKit/categories/TxCategory.h"

#include <QList>

#include <functional>

namespace tamberlode::TxCategory {

namespace {

struct Rule {
    // cardMoneyIn needs both money in and a card account; for other rows its keywords are skipped
    // and later rules get their turn.
    enum class When { always, moneyIn, cardMoneyIn };
    When when;
    QStringList keywords;
    // The result, given the prepared text and the direction; none ends the
    // search without a guess.
    std::function<std::optional<QString>(const QString &text, bool moneyIn)> result;
};

auto gives(const char *category) {
    // The name is captured by value, so the conversion happens once, when the table is built.
    return [name = QString::fromUtf8(category)](const QString &, bool) {
        return std::optional<QString>(name);
    };
}

// Leading and trailing spaces in a keyword matter: " FEE " is the whole word,
// " XFER" a word that begins so. The text is padded with a space at each end.
const QList<Rule> &rules() {
    using When = Rule::When;
    // Some keywords are stems: "UTILIT" finds both UTILITY and UTILITIES. Order settles overlaps:
    // "INTERNET TRANSFER" becomes Transfer because that rule stands before the one with
    // "INTERNET".
    static const QList<Rule> all{
        {When::cardMoneyIn, {"PAYMENT", "AUTOPAY", "THANK YOU"}, gives("Card Payment")},
        {When::always, {"TRANSFER", " XFER", "ZELLE", "VENMO"}, gives("Transfer")},
        {When::always,
         {"PAYROLL", "SALARY", " WAGES"},
         [](const QString &, bool moneyIn) {
             return std::optional<QString>(moneyIn ? QStringLiteral("Income")
                                                   : QStringLiteral("Payroll"));
         }},
        {When::always, {"INTEREST"}, gives("Interest")},
        {When::always, {" FEE ", " FEES ", "SERVICE CHARGE", "OVERDRAFT"}, gives("Bank Fees")},
        {When::always, {" ATM ", "CASH WITHDRAWAL", "CASH MACHINE"}, gives("Cash")},
        {When::always, {" IRS ", " TAX "}, gives("Taxes")},
        {When::always, {" RENT ", "MORTGAGE"}, gives("Rent & Mortgage")},
        {When::always,
         {"UTILIT", "ELECTRIC", "WATER DEPT", "ENERGY", "INTERNET", "MOBILE PLAN"},
         gives("Utilities")},
        {When::always, {"INSURANCE"}, gives("Insurance")},
        {When::always,
         {"PHARMACY", "DENTAL", "MEDICAL", "CLINIC", "DOCTOR"},
         [](const QString &text, bool) {
             // "OAK VET CLINIC" lands here through "CLINIC", before the Pets rule below is tried,
             // so vets have to be told apart at this point.
             return std::optional<QString>(text.contains(QLatin1String(" VET "))
                                               ? QStringLiteral("Pets")
                                               : QStringLiteral("Health"));
         }},
        {When::always, {" VET ", "VETERINAR"}, gives("Pets")},
        {When::always, {"GROCER", "SUPERMARKET", " MARKET "}, gives("Groceries")},
        {When::always,
         {" CAFE ", "COFFEE", "BISTRO", "RESTAURANT", "PIZZA", " GRILL ", " DINER "},
         gives("Restaurants")},
        {When::always, {" FUEL ", "GAS STATION"}, gives("Fuel")},
        {When::always, {"PARKING", "TRANSIT", " TOLL", " TAXI"}, gives("Transportation")},
        {When::always, {"HOTEL", "AIRLINE", "AIRWAYS"}, gives("Travel")},
        {When::always, {"STREAMING", "SUBSCRIPTION"}, gives("Subscriptions")},
        {When::always, {"CINEMA", "THEATER", "THEATRE"}, gives("Entertainment")},
        // Money coming back for a purchase takes the purchase's category,
        // which only the model can tell.
        {When::moneyIn,
         {"DEPOSIT", "REFUND", "RETURN"},
         [](const QString &text, bool) {
             // Any of the three keywords leads here: "REFUND DEPOSIT" gives none, "MOBILE DEPOSIT"
             // gives Income. "HOTEL REFUND" does not get this far, because the Travel rule takes
             // it.
             if (containsAny({QStringLiteral("REFUND"), QStringLiteral("RETURN")}, text))
                 return std::optional<QString>();
             return std::optional<QString>(QStringLiteral("Income"));
         }},
    };
    return all;
}

} // namespace

// The model's choices and the check on its answer both come from this list. Some entries, such as
// Shopping and Other, are given by no rule, so only the model can suggest them.
const QStringList &builtInNames() {
    static const QStringList names{
        "Income",
        "Transfer",
        "Groceries",
        "Restaurants",
        "Fuel",
        "Transportation",
        "Utilities",
        "Rent & Mortgage",
        "Shopping",
        "Subscriptions",
        "Entertainment",
        "Travel",
        "Health",
        "Pets",
        "Insurance",
        "Bank Fees",
        "Interest",
        "Taxes",
        "Cash",
        "Loan Payment",
        "Card Payment",
        "Payroll",
        "Office & Supplies",
        "Professional Services",
        "Other",
    };
    return names;
}

// A rule's category outside this set, such as Income or Fuel, yields to the model's answer for the
// row.
const QSet<QString> &ruleFirst() {
    static const QSet<QString> names{"Card Payment", "Transfer", "Interest",
                                     "Bank Fees",    "Cash",     "Taxes"};
    return names;
}

std::optional<QString> guess(const QString &description, bool moneyIn, bool isCard) {
    // Turning "*" into a space and padding both ends lets whole-word keywords match there:
    // "pos*cafe" becomes " POS CAFE ", which holds " CAFE ".
    const QString text = QLatin1Char(' ') +
                         description.toUpper().replace(QLatin1Char('*'), QLatin1Char(' ')) +
                         QLatin1Char(' ');
    for (const Rule &rule : rules()) {
        const bool applies = rule.when == Rule::When::always ||
                             (rule.when == Rule::When::moneyIn && moneyIn) ||
                             (rule.when == Rule::When::cardMoneyIn && moneyIn && isCard);
        if (applies && containsAny(rule.keywords, text))
            return rule.result(text, moneyIn);
    }
    return std::nullopt;
}

bool containsAny(const QStringList &keywords, const QString &text) {
    for (const QString &keyword : keywords) {
        if (text.contains(keyword))
            return true;
    }
    return false;
}

} // namespace tamberlode::TxCategory
