#include "Platform/PdfDocument.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfEngine/ObjectsPdf.h"
#include "Platform/PdfInProcess/InProcessSource.h"
#include "Platform/WorkerSource.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/TestRegistry.h"
#include "tests/support/HostilePdf.h"
#include "tests/support/PdfSketch.h"
#include "tests/support/RawPdf.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

Q_DECLARE_METATYPE(Encryption)
Q_DECLARE_METATYPE(tamberlode::PdfDocument::Opener)

namespace {

// A one-page letter-size PDF written by Qt with `text` at (72, 100) points.
QByteArray writerPdf(const QString &text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        fixtures::PdfSketch pdf(&buffer, {612, 792});
        if (!text.isEmpty())
            pdf.text(72, 100, text, 12);
    }
    return bytes;
}

QString charactersText(const PdfPage &page) {
    QString text;
    const QList<PdfCharacter> characters = page.characters().value();
    for (const PdfCharacter &c : characters)
        text += c.text;
    return text;
}

// Each page's characters, text and box, or a note that it was not read.
QStringList pagesRead(const PdfDocument &document) {
    QStringList pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        const std::optional<QList<PdfCharacter>> characters = document.page(i)->characters();
        QString page = characters ? QString() : QStringLiteral("not read");
        for (const PdfCharacter &c : characters.value_or(QList<PdfCharacter>()))
            page += QStringLiteral("%1@%2,%3 ").arg(c.text).arg(c.box.x()).arg(c.box.y());
        pages.append(page);
    }
    return pages;
}

} // namespace

class PdfDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void readsCharactersAndMediaBox() {
        const auto document = PdfDocument::fromData(writerPdf("Opening Balance 1,234.56"));
        QVERIFY(document);
        QVERIFY(!document->isLocked());
        QCOMPARE(document->pageCount(), 1);
        const auto page = document->page(0);
        QVERIFY(page);
        QCOMPARE(page->mediaBox(), QRectF(0, 0, 612, 792));
        QCOMPARE(charactersText(*page), QString("OpeningBalance1,234.56"));

        const PageText text = TextLayer::page(*page, 0);
        QCOMPARE(text.size, QSizeF(612, 792));
        QCOMPARE(text.lines.size(), 1);
        QCOMPARE(text.lines[0].text(), QString("Opening Balance 1,234.56"));
        // The baseline is 100 pt below the top; the glyphs sit just above it.
        QVERIFY(text.lines[0].bottom > 95 && text.lines[0].bottom < 104);
        QVERIFY(qAbs(text.lines[0].words[0].minX - 72) < 1.5);
    }

    void emptyPageHasNoLines() {
        const auto document = PdfDocument::fromData(writerPdf(QString()));
        QVERIFY(document);
        const PageText text = TextLayer::page(*document->page(0), 0);
        QVERIFY(text.lines.isEmpty());
        QCOMPARE(text.glyphCount, 0);
        QCOMPARE(text.size, QSizeF(612, 792));
        QVERIFY(!text.hasText());
    }

    // Coordinates are measured from the top-left of the unrotated media box,
    // whatever the page's rotation, crop box or media-box origin.
    void coordinatesIgnoreRotationCropAndOrigin_data() {
        QTest::addColumn<QString>("mediaBox");
        QTest::addColumn<QString>("cropBox");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<double>("dx"); // where the media box starts
        QTest::addColumn<double>("dy");
        QTest::newRow("plain") << "0 0 612 792"
                               << "" << 0 << 0.0 << 0.0;
        QTest::newRow("rotate 90") << "0 0 612 792"
                                   << "" << 90 << 0.0 << 0.0;
        QTest::newRow("rotate 180") << "0 0 612 792"
                                    << "" << 180 << 0.0 << 0.0;
        QTest::newRow("rotate 270") << "0 0 612 792"
                                    << "" << 270 << 0.0 << 0.0;
        QTest::newRow("origin away from zero") << "50 30 662 822"
                                               << "" << 0 << 50.0 << 30.0;
        QTest::newRow("crop box") << "0 0 612 792"
                                  << "20 40 500 700" << 0 << 0.0 << 0.0;
        QTest::newRow("crop box, offset, rotated") << "50 30 662 822"
                                                   << "80 60 600 800" << 90 << 50.0 << 30.0;
    }

    void coordinatesIgnoreRotationCropAndOrigin() {
        QFETCH(QString, mediaBox);
        QFETCH(QString, cropBox);
        QFETCH(int, rotate);
        QFETCH(double, dx);
        QFETCH(double, dy);
        RawPage raw;
        raw.mediaBox = mediaBox;
        raw.cropBox = cropBox;
        raw.rotate = rotate;
        raw.content = textAt(100 + dx, 600 + dy, "Total 12.34") + textAt(300 + dx, 200 + dy, "End");
        const auto document = PdfDocument::fromData(rawPdf({raw}));
        QVERIFY(document);
        const auto page = document->page(0);
        QVERIFY(page);
        QCOMPARE(page->mediaBox().size(), QSizeF(612, 792));
        const PageText text = TextLayer::page(*page, 0);
        QCOMPARE(text.size, QSizeF(612, 792));
        QCOMPARE(text.lines.size(), 2);
        QCOMPARE(text.lines[0].text(), QString("Total 12.34"));
        QCOMPARE(text.lines[1].text(), QString("End"));
        const Word &total = text.lines[0].words[0];
        QVERIFY2(qAbs(total.minX - 100) < 0.5, qPrintable(QString::number(total.minX)));
        // Baseline 192 pt below the top: the box spans it within the font size.
        QVERIFY2(total.top > 180 && total.top < 192, qPrintable(QString::number(total.top)));
        QVERIFY2(total.bottom > 190 && total.bottom < 196,
                 qPrintable(QString::number(total.bottom)));
        QVERIFY(qAbs(text.lines[1].words[0].minX - 300) < 0.5);
    }

    // What the device keeps of what a page draws: the text each character
    // maps to, spaces and what lies off the page left out.
    void keepsCharactersAsDrawn_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("oneHeight"); // all share their top and height
        QTest::newRow("spaces split words and are not kept")
            << textAt(72, 700, "A B") << QStringList{"A", "B"} << true;
        QTest::newRow("off the page")
            << textAt(-200, 700, "A") + textAt(72, 900, "B") << QStringList{} << true;
        QTest::newRow("a span's actual text stands for its glyphs")
            << "/Span << /ActualText (fi) >> BDC " + textAt(72, 700, "XY") + "EMC\n"
            << QStringList{"f", "i"} << true;
        // \302 is the acute accent of the standard encoding, drawn over the e.
        QTest::newRow("an accent over a letter joins it")
            << QByteArray("BT /F1 12 Tf 72 700 Td (e) Tj 0.5 0 Td (\\302) Tj ET\n")
            << QStringList{"e", QString(QChar(0x301))} << true;
        // The accent drawn first, the letter under it after: the letter leads.
        QTest::newRow("a letter under the accent before it")
            << QByteArray("BT /F1 12 Tf 72 700 Td (\\302) Tj -1.3 0 Td (e) Tj ET\n")
            << QStringList{"e", QString(QChar(0x301))} << true;
        // As in a typeset logo: a letter lowered by a little, in the same font
        // and touching its neighbours, belongs to their word.
        QTest::newRow("a lowered letter running on")
            << QByteArray("BT /F1 12 Tf 72 700 Td (T) Tj 7.33 -2 Td (E) Tj 8 2 Td (X) Tj ET\n")
            << QStringList{"T", "E", "X"} << true;
        QTest::newRow("a lowered letter apart")
            << QByteArray("BT /F1 12 Tf 72 700 Td (T) Tj 9 -2 Td (E) Tj ET\n")
            << QStringList{"T", "E"} << false;
    }

    void keepsCharactersAsDrawn() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, texts);
        QFETCH(bool, oneHeight);
        const auto document =
            PdfDocument::fromData(rawPdf({RawPage{"0 0 612 792", {}, 0, content}}));
        QVERIFY(document);
        const QList<PdfCharacter> characters = document->page(0)->characters().value();
        QStringList read;
        for (const PdfCharacter &c : characters) {
            read << c.text;
            QVERIFY(c.box.width() > 0 && c.box.height() > 0);
            QCOMPARE(c.box.top() == characters[0].box.top() &&
                         c.box.height() == characters[0].box.height(),
                     oneHeight || &c == &characters[0]);
        }
        QCOMPARE(read, texts);
    }

    // Pages read one after another into the same buffers: each leaves its own
    // text alone in them, whatever the page before held or what was taken
    // back while reading, and a character beyond 16 bits takes two units.
    void readsPagesIntoTheSameBuffers() {
        const QByteArray accentFirst = "BT /F1 12 Tf 72 650 Td (\\302) Tj -1.3 0 Td (e) Tj ET\n";
        const QByteArray beyond16Bits =
            "/Span << /ActualText <FEFFD83DDE00> >> BDC " + textAt(72, 700, "X") + "EMC\n";
        const auto document = PdfDocument::fromData(
            rawPdf({RawPage{"0 0 612 792", {}, 0, textAt(72, 700, "Opening Balance 1,234.56")},
                    RawPage{"0 0 612 792", {}, 0, beyond16Bits + accentFirst}}));
        QVERIFY(document);
        PdfCharacters out;
        const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);
        QVERIFY(document->page(0)->readCharacters(out, noDeadline));
        QCOMPARE(out.text, QString("OpeningBalance1,234.56"));
        QVERIFY(document->page(1)->readCharacters(out, noDeadline));
        QCOMPARE(out.text, QString::fromUcs4(U"\U0001F600e\u0301"));
        QStringList texts;
        for (const PdfCharacters::Entry &entry : out.entries)
            texts << out.textOf(entry).toString();
        QCOMPARE(texts,
                 (QStringList{QString::fromUcs4(U"\U0001F600"), "e", QString(QChar(0x301))}));
    }

    // A page's content may come in several streams, which poppler reads as
    // one run of bytes, except that a token other than a string ends with its
    // stream.
    void readsContentInParts_data() {
        QTest::addColumn<QByteArrayList>("parts");
        QTest::addColumn<int>("deflated");
        QTest::addColumn<QString>("text");
        const QByteArray start = "BT /F1 12 Tf 72 700 Td ";
        QTest::newRow("between operators")
            << QByteArrayList{start + "(Hello) Tj", "ET"} << 0 << "Hello";
        QTest::newRow("inside a string, deflated")
            << QByteArrayList{start + "(Hel", "", "lo) Tj ET"} << 1 << "Hello";
        QTest::newRow("inside a number, deflated")
            << QByteArrayList{start + "(Hello) Tj 0 -20 T", "d (World) Tj ET"} << 1 << "Hello";
    }

    void readsContentInParts() {
        QFETCH(QByteArrayList, parts);
        QFETCH(int, deflated);
        const auto document = PdfDocument::fromData(rawPdfInParts(parts, {.deflated = deflated}));
        QVERIFY(document);
        QTEST(charactersText(*document->page(0)), "text");
    }

    // Deflated content that is damaged reads as far as it inflates.
    void readsDamagedDeflatedContent_data() {
        QTest::addColumn<bool>("flipLastByte");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong checksum") << true << 0 << "HelloWorld";
        QTest::newRow("no checksum") << false << 4 << "HelloWorld";
        QTest::newRow("cut short") << false << 12 << "Hello";
    }

    void readsDamagedDeflatedContent() {
        QFETCH(bool, flipLastByte);
        QFETCH(int, cut);
        const QByteArray content = textAt(72, 700, "Hello") + textAt(72, 680, "World");
        const auto document = PdfDocument::fromData(
            rawPdfInParts({content}, {.deflated = 1, .flipLastByte = flipLastByte, .cut = cut}));
        QVERIFY(document);
        QTEST(charactersText(*document->page(0)), "text");
    }

    // A document reads each font once and uses it again on every page naming
    // the same font object: the second page reads as in a document of its
    // own, whatever font the first one named, by whichever name.
    void pagesReadAsAloneWhateverFontsCameBefore_data() {
        QTest::addColumn<QByteArray>("firstFonts");
        QTest::addColumn<QByteArray>("secondFonts");
        QTest::addColumn<QByteArray>("secondName");
        const QByteArray courier = "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>";
        QTest::newRow("one font object") << QByteArray() << QByteArray() << QByteArray("F1");
        QTest::newRow("one font object under another name")
            << QByteArray() << QByteArray("<< /F2 3 0 R >>") << QByteArray("F2");
        QTest::newRow("fonts held in the pages, under one name")
            << courier
            << QByteArray("<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >> >>")
            << QByteArray("F1");
        QTest::newRow("a font held in the page, then the object of its name")
            << courier << QByteArray() << QByteArray("F1");
    }

    void pagesReadAsAloneWhateverFontsCameBefore() {
        QFETCH(QByteArray, firstFonts);
        QFETCH(QByteArray, secondFonts);
        QFETCH(QByteArray, secondName);
        const auto page = [](const QByteArray &fonts, const QByteArray &name) {
            RawPage raw;
            raw.content = "BT /" + name + " 12 Tf 72 700 Td (Wii 1.50) Tj ET\n";
            raw.fonts = fonts;
            return raw;
        };
        const RawPage second = page(secondFonts, secondName);
        const auto both = PdfDocument::fromData(rawPdf({page(firstFonts, "F1"), second}));
        const auto alone = PdfDocument::fromData(rawPdf({second}));
        QVERIFY(both && alone);
        QVERIFY(both->page(0)->characters());
        const QList<PdfCharacter> read = both->page(1)->characters().value();
        const QList<PdfCharacter> readAlone = alone->page(0)->characters().value();
        QCOMPARE(read.size(), readAlone.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].text, readAlone[i].text);
            QCOMPARE(read[i].box, readAlone[i].box);
        }
    }

    // A graphics state may set the font: the text after it is drawn in that
    // font and size, and a state that sets none leaves them.
    void aGraphicsStateSetsTheFontOfTheTextAfterIt() {
        const QByteArray content =
            "BT /F1 10 Tf 72 700 Td (AB) Tj /Big gs (CD) Tj /Faint gs (EF) Tj ET";
        const auto document = PdfDocument::fromData(objectsPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R /Resources "
            "<< /Font << /F1 4 0 R >> /ExtGState << /Big << /Type /ExtGState /LW 3 "
            "/Font [5 0 R 24] /ca 0.5 >> /Faint 6 0 R >> >> >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
            "<< /Type /ExtGState /ca 0.2 /CA 0.2 /SMask /None >>",
            streamObject(content),
        }));
        QVERIFY(document);
        const QList<PdfCharacter> read = document->page(0)->characters().value();
        QCOMPARE(read.size(), 6);
        QString text;
        for (const PdfCharacter &c : read)
            text += c.text;
        QCOMPARE(text, QString("ABCDEF"));
        // Helvetica's A is 0.667 em wide; every Courier glyph 0.6 em.
        QVERIFY(qAbs(read[0].box.width() - 6.67) < 0.01);
        for (qsizetype i = 2; i < read.size(); ++i)
            QVERIFY2(qAbs(read[i].box.width() - 14.4) < 0.01, qPrintable(read[i].text));
    }

    // A glyph standing for several characters reads as them, also where the
    // file swaps each UTF-16 unit's bytes, as Ghostscript 10.0 writes
    // ligatures; a glyph of one ideograph, or of ideographs no letters swap
    // to, reads as written.
    void glyphsOfSeveralCharacters_data() {
        QTest::addColumn<QByteArray>("unicode");
        QTest::addColumn<QString>("read");
        QTest::newRow("as written") << QByteArray("00660069") << QString("Whitfield");
        QTest::newRow("swapped") << QByteArray("66006900") << QString("Whitfield");
        QTest::newRow("three swapped") << QByteArray("660066006900") << QString("Whitffield");
        QTest::newRow("one ideograph") << QByteArray("6600") << QString::fromUtf8("Whit\u6600eld");
        QTest::newRow("ideographs of no letters")
            << QByteArray("4E004E01") << QString::fromUtf8("Whit\u4E00\u4E01eld");
    }

    void glyphsOfSeveralCharacters() {
        QFETCH(QByteArray, unicode);
        QFETCH(QString, read);
        const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                "/CMapName /Test def /CMapType 2 def\n"
                                "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                "1 beginbfchar <01> <" +
                                unicode + "> endbfchar\nendcmap end end";
        const QByteArray content = "BT /F1 12 Tf 72 700 Td (Whit\\001eld) Tj ET";
        const auto document = PdfDocument::fromData(objectsPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R /Resources "
            "<< /Font << /F1 4 0 R >> >> >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >>",
            streamObject(cmap),
            streamObject(content),
        }));
        QVERIFY(document);
        QCOMPARE(charactersText(*document->page(0)), read);
    }

    // Text set at a slant, as a watermark is drawn across a table, is no
    // part of a page's lines; text along or across the page is, and so is a
    // scan's text layer tilted by a few degrees.
    void textAtASlantIsNotRead_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("read");
        QTest::newRow("level") << 0.0 << true;
        QTest::newRow("tilted a little") << 4.0 << true;
        QTest::newRow("tilted back a little") << -4.0 << true;
        QTest::newRow("watermark") << 30.0 << false;
        QTest::newRow("watermark downhill") << -35.0 << false;
        QTest::newRow("diagonal") << 45.0 << false;
        QTest::newRow("nearly upright") << 70.0 << false;
        QTest::newRow("turned a quarter") << 90.0 << true;
        QTest::newRow("upside down") << 180.0 << true;
    }

    void textAtASlantIsNotRead() {
        QFETCH(double, degrees);
        QFETCH(bool, read);
        const double c = qCos(qDegreesToRadians(degrees)), s = qSin(qDegreesToRadians(degrees));
        RawPage raw;
        raw.content = "BT /F1 12 Tf 1 0 0 1 72 700 Tm (Total 1.00) Tj " +
                      QString("%1 %2 %3 %4 300 400 Tm (COPY) Tj ET\n")
                          .arg(c, 0, 'f', 6)
                          .arg(s, 0, 'f', 6)
                          .arg(-s, 0, 'f', 6)
                          .arg(c, 0, 'f', 6)
                          .toLatin1();
        const auto document = PdfDocument::fromData(rawPdf({raw}));
        QVERIFY(document);
        QCOMPARE(charactersText(*document->page(0)),
                 read ? QString("Total1.00COPY") : QString("Total1.00"));
    }

    // Digits set closer than their width, as some statements set amounts:
    // each ends where the next starts, so equal ones are not taken for
    // overprinted copies.
    void keepsDigitsSetCloserThanTheirWidth() {
        // Each 8 is 556/1000 em wide and moves back by 300.
        const auto document = PdfDocument::fromData(rawPdf({RawPage{
            "0 0 612 792", {}, 0, "BT /F1 12 Tf 72 700 Td [(8) 300 (8) 300 (8)] TJ ET\n"}}));
        QVERIFY(document);
        const PageText text = TextLayer::page(*document->page(0), 0);
        QCOMPARE(text.lines.size(), 1);
        QCOMPARE(text.lines[0].text(), QString("888"));
    }

    // poppler's complaints about a damaged file go to their own log category,
    // silent unless switched on, in the process that runs poppler.
    void popplerMessagesHaveTheirCategory() {
        constexpr auto inProcess = &InProcessSource::open;
        const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);
        static QStringList heard;
        heard.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                if (QLatin1String(context.category) == QLatin1String("tamberlode.poppler"))
                    heard << message;
            });
        const QByteArray damaged = writerPdf("Hello").left(300);
        PdfDocument::fromData(damaged, noDeadline, inProcess);
        const bool silentByDefault = heard.isEmpty();
        QLoggingCategory::setFilterRules(QStringLiteral("tamberlode.poppler.debug=true"));
        PdfDocument::fromData(damaged, noDeadline, inProcess);
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        QVERIFY(silentByDefault);
        QVERIFY(!heard.isEmpty());
    }

    // A document is locked when it needs a password, and also when poppler
    // cannot undo its encryption: poppler then reads it as not encrypted, and
    // real pages would come out as noise or nothing, never as a statement.
    void lockedDocumentIsRecognised_data() {
        QTest::addColumn<Encryption>("encryption");
        QTest::addColumn<bool>("locked");
        QTest::newRow("a user password") << Encryption::password << true;
        QTest::newRow("an unknown handler revision") << Encryption::unknownRevision << true;
        QTest::newRow("AES without its crypt filter") << Encryption::aesWithoutCryptFilter << true;
        QTest::newRow("the Identity filter") << Encryption::identity << false;
    }
    void lockedDocumentIsRecognised() {
        QFETCH(Encryption, encryption);
        QFETCH(bool, locked);
        RawPage raw;
        raw.content = textAt(100, 600, "Secret");
        const auto document = PdfDocument::fromData(rawPdf({raw}, encryption));
        QVERIFY(document);
        QCOMPARE(document->isLocked(), locked);
        QCOMPARE(document->pageCount(), locked ? 0 : 1);
        QCOMPARE(document->page(0).has_value(), !locked);
        if (locked)
            QVERIFY(TextLayer::pages(*document).isEmpty());
        else
            QCOMPARE(charactersText(*document->page(0)), "Secret");
    }

    void badInputGivesNoDocument_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a pdf") << QByteArray("hello, this is a letter");
        QTest::newRow("header only") << QByteArray("%PDF-1.4\n%%EOF\n");
    }

    void badInputGivesNoDocument() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!PdfDocument::fromData(bytes));
    }

    // A damaged file either opens with what can be recovered or not at all.
    void truncatedDocumentNeverCrashes() {
        RawPage raw;
        raw.content = textAt(100, 600, "Total 12.34");
        const QByteArray pdf = rawPdf({raw, raw});
        for (qsizetype cut = 0; cut < pdf.size(); cut += 37) {
            const auto document = PdfDocument::fromData(pdf.left(cut));
            if (document)
                TextLayer::pages(*document);
        }
    }

    void pagesOutOfRangeAreAbsent() {
        RawPage raw;
        raw.content = textAt(100, 600, "One");
        const auto document = PdfDocument::fromData(rawPdf({raw, raw}));
        QCOMPARE(document->pageCount(), 2);
        QVERIFY(!document->page(-1));
        QVERIFY(!document->page(2));
        const QList<PageText> pages = TextLayer::pages(*document);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[1].index, 1);
        QCOMPARE(pages[1].lines[0].page, 1);
    }

    void opensFilesAndRefusesMissingOnes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("statement.pdf");
        const QByteArray bytes = writerPdf("Hello");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto document = PdfDocument::open(path);
        QVERIFY(document);
        QCOMPARE(document->bytes()->view(), bytes);
        QVERIFY(!PdfDocument::open(dir.filePath("missing.pdf")));
    }

    // What poppler made of the file in a call that gave up is not trusted:
    // in a worker and in this process alike, every page read after it reads
    // as in a document where nothing gave up, the page that gave up included
    // when it is read in time.
    void pagesAfterOneThatGaveUpReadAsAlone_data() {
        QTest::addColumn<PdfDocument::Opener>("engine");
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<qint64>("firstPageMs");
        const QByteArray text =
            textAt(72, 700, "Opening balance 10.00") + textAt(72, 680, "03/01 COFFEE 4.50");
        const RawPage page{"0 0 612 792", {}, 0, text};
        const QByteArray inTime = rawPdf({page, page, page});
        const QByteArray overLimit =
            rawPdf({overprintedPage(PdfPage::characterLimit + 1), page, page});
        for (const auto &[engine, name] : {std::pair(&WorkerSource::open, "in a worker"),
                                           std::pair(&InProcessSource::open, "here")}) {
            QTest::addRow("%s, first page out of time", name) << engine << inTime << qint64(0);
            QTest::addRow("%s, first page over the character limit", name)
                << engine << overLimit << qint64(-1);
        }
    }
    void pagesAfterOneThatGaveUpReadAsAlone() {
        QFETCH(PdfDocument::Opener, engine);
        QFETCH(QByteArray, pdf);
        QFETCH(qint64, firstPageMs);
        const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);
        const auto alone = PdfDocument::fromData(pdf, noDeadline, &InProcessSource::open);
        const auto document = PdfDocument::fromData(pdf, noDeadline, engine);
        QVERIFY(alone && document);
        const QStringList expected = pagesRead(*alone);
        QCOMPARE(expected.size(), 3);
        QVERIFY(expected[1].startsWith("O@"));
        QVERIFY(!document->page(0)->characters(firstPageMs < 0 ? noDeadline
                                                               : QDeadlineTimer(firstPageMs)));
        QCOMPARE(pagesRead(*document), expected);
    }

    // A page refused for a limit was read as far as it went, the file with
    // it: the next call goes on with the document as opened, as is seen by
    // breaking its catalog behind its back (opened afresh, it has no pages).
    void aPageOverALimitLeavesTheDocumentAsOpened_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("characters") << rawPdf({overprintedPage(PdfPageLimits::characters + 1)});
        QTest::newRow("graphics states")
            << rawPdf({RawPage{"0 0 612 792",
                               {},
                               0,
                               QByteArray("q ").repeated(PdfPageLimits::states + 1) +
                                   QByteArray("Q ").repeated(PdfPageLimits::states + 1)}});
        QTest::newRow("decompressed content")
            << bombPdf(BombAt::content, PdfPageLimits::content + (1 << 20));
    }
    void aPageOverALimitLeavesTheDocumentAsOpened() {
        QFETCH(QByteArray, pdf);
        QByteArray file = pdf;
        file.detach();
        const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);
        PdfEngineDocument document(QByteArray::fromRawData(file.constData(), file.size()),
                                   noDeadline);
        QCOMPARE(document.pages().size(), size_t(1));
        PdfCharacters characters;
        QVERIFY(!document.readCharacters(0, characters, noDeadline));
        const qsizetype pages = file.indexOf("/Pages 2 0 R");
        QVERIFY(pages > 0);
        file.data()[pages + 5] = 'x';
        QVERIFY(!document.readCharacters(0, characters, noDeadline));
        QCOMPARE(document.status(), PdfEngineDocument::Status::opened);
        QCOMPARE(document.pages().size(), size_t(1));
    }

    void rendersThePage() {
        const auto document = PdfDocument::fromData(writerPdf("Hello"));
        const QImage image = document->page(0)->render(144);
        QCOMPARE(image.size(), QSize(1224, 1584));
    }
};

TAMBERLODE_TEST(PdfDocumentTest)
#include "PdfDocumentTest.moc"
