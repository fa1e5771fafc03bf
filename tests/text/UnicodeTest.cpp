/*
 * Fixes the rules for classifying, trimming, measuring and parsing text, mostly at their borders:
 * surrogates, non-ASCII digits, line breaks, integer overflow and clusters of several code points.
 * Most tests come in pairs, where the slot ending in _data fills a table and Qt Test runs its
 * partner once for each row. The partner fetches columns by name, so the names and types in both
 * must agree.
 */
#include "TamberlodeKit/text/Unicode.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class UnicodeTest : public QObject {
    Q_OBJECT

private slots:
    // Five UTF-16 units are read as four scalars. The lone high surrogate stands right before 'b'
    // to show that it becomes U+FFFD without swallowing the next character. It is added as a QChar
    // because a string literal cannot hold a surrogate.
    void scalarsJoinPairsAndReplaceLoneSurrogates() {
        const QString text = QString::fromUcs4(U"a\U0001F600") + QChar(0xD800) + u'b';
        QCOMPARE(Unicode::scalars(text), (QList<char32_t>{U'a', 0x1F600, 0xFFFD, U'b'}));
    }

    void classes_data() {
        QTest::addColumn<uint>("scalar");
        QTest::addColumn<bool>("alphanumeric");
        QTest::addColumn<bool>("nonAsciiNumeric");
        QTest::addColumn<bool>("whitespaceOrNewline");
        QTest::addColumn<bool>("whitespace");

        QTest::newRow("ascii letter") << uint('a') << true << false << false << false;
        QTest::newRow("accented letter") << 0xE9u << true << false << false << false;
        // Marks belong to the class, so both halves of a decomposed é (e and U+0301) are
        // alphanumeric.
        QTest::newRow("combining mark") << 0x301u << true << false << false << false;
        // Above U+FFFF, so it passes only if the class functions take whole scalars and not UTF-16
        // units.
        QTest::newRow("letter outside the basic plane")
            << 0x1D400u << true << false << false << false;
        QTest::newRow("ascii digit") << uint('7') << true << false << false << false;
        // Non-ASCII numbers are in both classes, whereas the ASCII 7 above is only alphanumeric.
        QTest::newRow("arabic-indic digit") << 0x663u << true << true << false << false;
        QTest::newRow("full-width digit") << 0xFF13u << true << true << false << false;
        // This row and the superscript show that the class reaches beyond decimal digits.
        QTest::newRow("roman numeral") << 0x216Bu << true << true << false << false;
        QTest::newRow("superscript two") << 0xB2u << true << true << false << false;
        QTest::newRow("em dash") << 0x2014u << false << false << false << false;
        QTest::newRow("underscore") << uint('_') << false << false << false << false;
        QTest::newRow("space") << uint(' ') << false << false << true << true;
        QTest::newRow("tab") << uint('\t') << false << false << true << true;
        QTest::newRow("no-break space") << 0xA0u << false << false << true << true;
        QTest::newRow("ideographic space") << 0x3000u << false << false << true << true;
        // From here to the line separator the last two columns differ: line breaks count for
        // isWhitespaceOrNewline but not for isWhitespace.
        QTest::newRow("line feed") << uint('\n') << false << false << true << false;
        QTest::newRow("carriage return") << uint('\r') << false << false << true << false;
        QTest::newRow("next line") << 0x85u << false << false << true << false;
        QTest::newRow("line separator") << 0x2028u << false << false << true << false;
        // A format character in Unicode, not a space, so it is in neither whitespace class.
        QTest::newRow("zero-width space") << 0x200Bu << false << false << false << false;
    }

    void classes() {
        QFETCH(uint, scalar);
        QFETCH(bool, alphanumeric);
        QFETCH(bool, nonAsciiNumeric);
        QFETCH(bool, whitespaceOrNewline);
        QFETCH(bool, whitespace);
        QCOMPARE(Unicode::isAlphanumeric(scalar), alphanumeric);
        QCOMPARE(Unicode::isNonAsciiNumeric(scalar), nonAsciiNumeric);
        QCOMPARE(Unicode::isWhitespaceOrNewline(scalar), whitespaceOrNewline);
        QCOMPARE(Unicode::isWhitespace(scalar), whitespace);
    }

    void textChecks() {
        QVERIFY(Unicode::hasNonAsciiNumeric(u"12.\u0663\u0664"));
        QVERIFY(!Unicode::hasNonAsciiNumeric(u"Coffee 12.34"));
        // Empty text counts as blank.
        QVERIFY(Unicode::isBlank(u""));
        QVERIFY(Unicode::isBlank(u" \t\r\n\u00A0\u2029"));
        QVERIFY(!Unicode::isBlank(u" a "));
        QCOMPARE(Unicode::trimmedWhitespace(u" \t\u00A0a b\u3000 "), u"a b");
        // Line feeds stop this trimming, although isBlank above accepts them.
        QCOMPARE(Unicode::trimmedWhitespace(u"\nx\n"), u"\nx\n");
        // The second argument is a set of characters, not a suffix: both marks go from each end,
        // in either order.
        QCOMPARE(Unicode::trimmedOf(u".,Sept.,", u".,"), u"Sept");
    }

    // `read` and `digits` are separate because they part on overflow: text can be all digits and
    // still not fit. Where `read` is false, `value` is a filler that the test ignores.
    void asciiInteger_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("digits");

        QTest::newRow("zero") << "0" << true << qint64(0) << true;
        QTest::newRow("leading zeros") << "007" << true << qint64(7) << true;
        QTest::newRow("eighteen nines")
            << "999999999999999999" << true << qint64(999'999'999'999'999'999) << true;
        // The first value with nineteen digits. The largest qint64 has nineteen too, so the number
        // of digits alone cannot tell whether a text fits.
        QTest::newRow("nineteen digits")
            << "1000000000000000000" << true << qint64(1'000'000'000'000'000'000) << true;
        QTest::newRow("largest") << "9223372036854775807" << true
                                 << std::numeric_limits<qint64>::max() << true;
        QTest::newRow("one above the largest")
            << "9223372036854775808" << false << qint64(0) << true;
        QTest::newRow("far above") << "99999999999999999999999" << false << qint64(0) << true;
        // No digits at all is not a number, and isAsciiDigits rejects it as well.
        QTest::newRow("empty") << "" << false << qint64(0) << false;
        QTest::newRow("plus sign") << "+1" << false << qint64(0) << false;
        QTest::newRow("minus sign") << "-1" << false << qint64(0) << false;
        QTest::newRow("space") << " 1" << false << qint64(0) << false;
        QTest::newRow("decimal point") << "1.0" << false << qint64(0) << false;
        // Only ASCII digits are read, though isNonAsciiNumeric recognises these as numeric.
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢") << false << qint64(0) << false;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false << qint64(0) << false;
    }

    void asciiInteger() {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(qint64, value);
        QFETCH(bool, digits);
        // The optional keeps "0", read as zero, apart from text that could not be read.
        QCOMPARE(Unicode::asciiInteger(text), read ? std::optional(value) : std::nullopt);
        QCOMPARE(Unicode::isAsciiDigits(text), digits);
    }

    void graphemes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstTwo");

        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("ascii") << "abc" << 3 << "ab";
        // Five UTF-16 units but three graphemes; the first two take four units, as no accent may
        // be cut from its letter.
        QTest::newRow("combining accent")
            << QStringLiteral("e\u0301e\u0301x") << 3 << QStringLiteral("e\u0301e\u0301");
        // A flag is two regional indicators of two units each, so twelve units count as 3.
        QTest::newRow("flags") << QStringLiteral("🇩🇪🇫🇷🇮🇹") << 3 << QStringLiteral("🇩🇪🇫🇷");
        // CR and LF form one grapheme, so a prefix of two is three units long.
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << 3 << QStringLiteral("a\r\n");
    }

    void graphemes() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, firstTwo);
        QCOMPARE(Unicode::graphemeCount(text), count);
        QCOMPARE(Unicode::graphemePrefix(text, 2), firstTwo);
    }

    // The limit is in bytes, but the cut falls back to the last whole cluster that fits. The
    // clusters of the sample end at bytes 1, 3, 6, 9 and 13.
    void utf8Prefix_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("prefix");

        // "a" 1 byte, "é" 2, "€" 3, "e" + combining acute 3, "😀" 4.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "a";
        QTest::newRow("inside the second") << 2 << "a";
        QTest::newRow("two") << 3 << QStringLiteral("aé");
        QTest::newRow("three") << 6 << QStringLiteral("aé€");
        // Byte 7 is the plain e, which would fit, and byte 8 is the first half of its accent. The
        // whole cluster is dropped, leaving 6 bytes.
        QTest::newRow("inside a cluster") << 8 << QStringLiteral("aé€");
        QTest::newRow("four") << 9 << QStringLiteral("aé€e\u0301");
        // Three of the emoji's four bytes would fit, so none are taken.
        QTest::newRow("inside a pair") << 12 << QStringLiteral("aé€e\u0301");
        QTest::newRow("all") << 13 << QStringLiteral("aé€e\u0301😀");
        QTest::newRow("more than all") << 100 << QStringLiteral("aé€e\u0301😀");
    }

    void utf8Prefix() {
        QFETCH(int, bytes);
        QFETCH(QString, prefix);
        QCOMPARE(Unicode::utf8Prefix(QStringLiteral("aé€e\u0301😀"), bytes), prefix);
    }

    // The e and its combining accent join into one character, so five units become four.
    void nfcComposes() {
        QCOMPARE(Unicode::nfc(QStringLiteral("Cafe\u0301")), QStringLiteral("Café"));
    }
};

// The moc file included below is needed because a Q_OBJECT class is defined in this .cpp and not
// in a header.
TAMBERLODE_TEST(UnicodeTest)
#include "UnicodeTest.moc"
