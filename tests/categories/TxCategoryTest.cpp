/*
 * Pins how a description, the direction of the money and a card flag become a category name. Qt
 * Test pairs guess_data with guess by name: the first builds a table, the second runs once per row
 * and compares the answer with the last column. A row can also demand that nothing is guessed, by
 * leaving that column empty. The remaining slots hold the fixed name lists and the substring
 * search to exact results. No slot leaves state behind for another.
 */
#include "TamberlodeKit/categories/TxCategory.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class TxCategoryTest : public QObject {
    Q_OBJECT

private slots:
    // The built-in names are compared as a list, so their order counts and a swapped pair fails.
    // ruleFirst is a set, where just the membership counts.
    void names() {
        QCOMPARE(TxCategory::builtInNames(), QStringList({"Income",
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
                                                          "Other"}));
        QCOMPARE(TxCategory::ruleFirst(), QSet<QString>({"Card Payment", "Transfer", "Interest",
                                                         "Bank Fees", "Cash", "Taxes"}));
    }

    void guess_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("moneyIn");
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<QString>("category"); // empty: no guess

        // containsAny respects case, yet this mixed-case text must still be recognised by guess.
        QTest::newRow("upper-cased first") << "Coffee shop" << false << false << "Restaurants";
        QTest::newRow("star is a space") << "CITY*TAXI" << false << false << "Transportation";
        QTest::newRow("vet clinic") << "VET CLINIC" << false << false << "Pets";
        // One word changes the answer: VET CLINIC and VETERINARY HOSPITAL are Pets, but VETERINARY
        // CLINIC is Health. Changing the keywords of either category can upset these three rows.
        QTest::newRow("veterinary clinic") << "VETERINARY CLINIC" << false << false << "Health";
        QTest::newRow("veterinary hospital") << "VETERINARY HOSPITAL" << false << false << "Pets";
        QTest::newRow("fee alone") << "FEE" << false << false << "Bank Fees";
        // COFFEE ends in the letters FEE, so a plain substring search for that word would file a
        // coffee shop under Bank Fees.
        QTest::newRow("coffee is no fee") << "COFFEE" << false << false << "Restaurants";
        // The text has words of two categories and must give Groceries, not Fuel, so the order in
        // which the rules are tried is part of what is tested.
        QTest::newRow("rule order") << "SUPERMARKET FUEL" << false << false << "Groceries";
        QTest::newRow("tax refund") << "TAX REFUND" << true << false << "Taxes";
        // The same text comes three times with different flags. It is a Card Payment when money
        // comes in on a card; money in without the card flag, or out with it, gives no guess.
        QTest::newRow("card payment") << "PAYMENT THANK YOU" << true << true << "Card Payment";
        QTest::newRow("payment on a bank") << "PAYMENT THANK YOU" << true << false << "";
        QTest::newRow("payment out") << "PAYMENT THANK YOU" << false << true << "";
        // The direction picks between two categories here: SALARY is Income when received and
        // Payroll when paid out.
        QTest::newRow("salary in") << "SALARY" << true << false << "Income";
        QTest::newRow("salary out") << "SALARY" << false << false << "Payroll";
        QTest::newRow("deposit in") << "MOBILE DEPOSIT" << true << false << "Income";
        QTest::newRow("deposit out") << "MOBILE DEPOSIT" << false << false << "";
        // Money coming in is not enough for Income. A refund gets no guess, and RETURN DEPOSIT
        // loses the Income that MOBILE DEPOSIT gets above.
        QTest::newRow("refund in") << "AMAZON REFUND" << true << false << "";
        QTest::newRow("return deposit") << "RETURN DEPOSIT" << true << false << "";
        QTest::newRow("spaces") << "   " << false << false << "";
        // Both flags are set, so this row shows that they cannot produce a category without text.
        QTest::newRow("empty") << "" << true << true << "";
        QTest::newRow("xfer begins a word") << "ONLINE XFER 12" << false << false << "Transfer";
        // BOXFER contains XFER from its third letter on. The word counts where it begins a word,
        // as in ONLINE XFER 12.
        QTest::newRow("xfer inside a word") << "BOXFER" << false << false << "";
        QTest::newRow("interest") << "Interest paid" << true << false << "Interest";
        QTest::newRow("atm") << "ATM 123" << false << false << "Cash";
        QTest::newRow("irs") << "irs usataxpymt" << false << false << "Taxes";
        QTest::newRow("rent") << "Rent June" << false << false << "Rent & Mortgage";
        QTest::newRow("utilities") << "CITY WATER DEPT" << false << false << "Utilities";
        QTest::newRow("insurance") << "GEICO INSURANCE" << false << false << "Insurance";
        QTest::newRow("fuel") << "SHELL FUEL 99" << false << false << "Fuel";
        QTest::newRow("travel") << "DELTA AIRLINES" << false << false << "Travel";
        QTest::newRow("streaming") << "STREAMING SVC" << false << false << "Subscriptions";
        QTest::newRow("cinema") << "AMC CINEMA" << false << false << "Entertainment";
        QTest::newRow("accents stay") << "café" << false << false << "";
        QTest::newRow("no keyword") << "AMAZON MKTP" << false << false << "";
    }

    void guess() {
        QFETCH(QString, description);
        QFETCH(bool, moneyIn);
        QFETCH(bool, isCard);
        QFETCH(QString, category);
        // value_or turns an absent guess into an empty QString, which compares equal to the empty
        // text of the table.
        QCOMPARE(TxCategory::guess(description, moneyIn, isCard).value_or(QString()), category);
    }

    void containsAny() {
        QVERIFY(TxCategory::containsAny({"ab", "cd"}, "xcdx"));
        // The search does not fold case by itself, so callers must bring keywords and text to the
        // same case. With no keywords there is nothing to find, and the answer is false.
        QVERIFY(!TxCategory::containsAny({"AB"}, "ab"));
        QVERIFY(!TxCategory::containsAny({}, "ab"));
    }
};

// The class has Q_OBJECT but lives in a .cpp file, so its generated moc code is included below,
// after the class definition it refers to.
TAMBERLODE_TEST(TxCategoryTest)
#include "TxCategoryTest.moc"
