/*
 * Checks the key that statementFingerprint gives a statement: a hash of its words where there are
 * any, and otherwise a hash of the file's bytes. pagesOf turns nested lists of words into the
 * PageText pages the function takes, with made-up positions. The table pins exact results,
 * textChangesChangeIt shows that added words, line breaks and page breaks count, and
 * bytesWithoutText covers the fallback. The form tells the two kinds apart: a leading t and 65
 * characters for text, 64 characters for bytes.
 */
#include "TamberlodeKit/export/StatementFingerprint.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

// Pages, each a list of lines, each a list of words.
using Document = QList<QList<QStringList>>;
Q_DECLARE_METATYPE(Document)

namespace {

// Documents without words must give the hash of these bytes; bytesWithoutText checks the constant
// below against sha256Hex.
const QByteArray fileBytes("abc");
const QString fileFingerprint =
    QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

// Positions and sizes vary with `shift` so that they can be seen not to count.
QList<PageText> pagesOf(const Document &document, double shift = 0) {
    QList<PageText> pages;
    for (const QList<QStringList> &lines : document) {
        PageText page;
        page.index = int(pages.size());
        page.glyphCount = 40 + int(shift);
        page.size = QSizeF(612 + shift, 792);
        for (const QStringList &words : lines) {
            Line line;
            line.page = page.index;
            line.top = 100 + 14 * page.lines.size() + shift;
            line.bottom = line.top + 10;
            double x = 36 + shift;
            for (const QString &text : words) {
                // Six units a character and a gap of four: at shift 0, Opening runs from 36 to 78
                // and the next word starts at 82.
                line.words.append(Word{text, x, x + 6.0 * text.size(), line.top, line.bottom});
                x += 6.0 * text.size() + 4;
            }
            page.lines.append(line);
        }
        pages.append(page);
    }
    return pages;
}

} // namespace

class FingerprintTest : public QObject {
    Q_OBJECT

private slots:
    void fingerprint_data() {
        QTest::addColumn<Document>("document");
        QTest::addColumn<QString>("fingerprint");

        const QList<QStringList> total{{QStringLiteral("Total")}};
        QTest::newRow("one word") << Document{total}
                                  << QStringLiteral(
                                         "tb87d6bdf908a94fa81a5a145a58b6e3e65c1c890922c4b4e"
                                         "a335913be932712e");
        // The empty first page counts: the same word gives another value here than on page one.
        QTest::newRow("on the second page")
            << Document{{}, total}
            << QStringLiteral("tcc8b23c4a93d5cc77ef8d5d62cbc45adf29b31f8dc383391be623e101cbb739e");
        QTest::newRow("no pages") << Document{} << fileFingerprint;
        QTest::newRow("pages without lines") << Document{{}, {}} << fileFingerprint;
        // A no-break space and a tab count as white space too, so this document has no text and
        // falls back to the bytes.
        QTest::newRow("only white space")
            << Document{{{QStringLiteral(" "), QStringLiteral("\u00a0")}}, {{QStringLiteral("\t")}}}
            << fileFingerprint;
    }
    void fingerprint() {
        QFETCH(Document, document);
        QFETCH(QString, fingerprint);
        QCOMPARE(statementFingerprint(pagesOf(document), fileBytes), fingerprint);
        // Where the words stand and how big the page is don't count; the bytes
        // of the file count only without text.
        QCOMPARE(statementFingerprint(pagesOf(document, 25), QByteArray("other file")) ==
                     fingerprint,
                 fingerprint.startsWith(QLatin1Char('t')));
    }

    void textChangesChangeIt() {
        // The first entry is the base; the others add a word, break the line between two words,
        // and move Total to a second page.
        const QStringList fingerprints{
            statementFingerprint(pagesOf({{{"Opening", "balance"}, {"Total"}}}), fileBytes),
            statementFingerprint(pagesOf({{{"Opening", "balance", "1.00"}, {"Total"}}}), fileBytes),
            statementFingerprint(pagesOf({{{"Opening"}, {"balance"}, {"Total"}}}), fileBytes),
            statementFingerprint(pagesOf({{{"Opening", "balance"}}, {{"Total"}}}), fileBytes),
        };
        for (qsizetype i = 0; i < fingerprints.size(); ++i) {
            QCOMPARE(fingerprints[i].size(), 65);
            // indexOf finds the first equal entry, so getting i back means no earlier fingerprint
            // is the same.
            QCOMPARE(fingerprints.indexOf(fingerprints[i]), i);
        }
        // Words are joined with one space, so a word holding that space reads the same.
        QCOMPARE(statementFingerprint(pagesOf({{{"Opening balance"}, {"Total"}}}), fileBytes),
                 fingerprints[0]);
    }

    void bytesWithoutText() {
        const QString copy = statementFingerprint({}, QByteArray("%PDF-1.4 scanned"));
        QCOMPARE(copy.size(), 64);
        QCOMPARE(statementFingerprint({}, QByteArray("%PDF-1.4 scanned")), copy);
        QVERIFY(statementFingerprint({}, QByteArray("%PDF-1.4 scanned!")) != copy);
        QCOMPARE(sha256Hex(fileBytes), fileFingerprint);
    }
};

TAMBERLODE_TEST(FingerprintTest)
#include "FingerprintTest.moc"
