/*
 * Puts together a small two-page PDF in memory, as plain text, so that it needs no file and comes
 * out the same each time. Helpers write the recurring pieces, and warmUpPdf() builds the page
 * contents first, then passes them on with the fonts and pages as one list of objects.
 */
#include "Platform/PdfWorker/WarmUpPdf.h"

#include "Platform/PdfEngine/ObjectsPdf.h"

namespace tamberlode {

namespace {

QByteArray number(double value) {
    return QByteArray::number(value);
}

QByteArray stream(const QByteArray &content) {
    return "<< /Length " + number(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

QByteArray standardFont(const char *name) {
    return QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + name +
           " /Encoding /WinAnsiEncoding >>";
}

// Codes 0x24 to 0x47 of the composite font read as "A" to "d".
constexpr char toUnicode[] =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
    "1 beginbfrange <0024> <0047> <0041> endbfrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end";

} // namespace

QByteArray warmUpPdf() {
    constexpr int rows = 64;
    QByteArray content = "BT /F2 10 Tf 36 750 Td (Everyday Checking 000123456789) Tj ET\n";
    for (int row = 0; row < rows; ++row) {
        // Each row stands 10.75 points below the one before: row 0 at 720, row 63 at 42.75, still
        // on the page.
        const QByteArray at = " " + number(720 - row * 10.75) + " Td ";
        content += "BT /F1 8 Tf 36" + at + "(" + number(1 + row % 12) + "/" +
                   number(10 + row % 18) + ") Tj ET\n";
        content += "BT /F1 8 Tf 76" + at + "[(POS PURCHASE ) -20 (GREENWAY MARKET #" +
                   number(1000 + row) + ") 15 (SPRINGFIELD)] TJ ET\n";
        // Read through toUnicode this is "AbcdMN": 0x45 lies 0x21 past 0x24, and 0x41 + 0x21 is
        // 0x62, "b".
        content += "BT /F4 8 Tf 330" + at + "<002400450046004700300031> Tj ET\n";
        content += "BT /F3 8 Tf 440" + at + "(" + number(100 + row * 37) + "." + number(10 + row) +
                   ") Tj ET\n";
        content += "BT /F3 8 Tf 520" + at + "(25,0" + number(10 + row) + ".45) Tj ET\n";
    }
    const QByteArray line = "BT /F1 12 Tf 72 700 Td (Opening Balance 1,234.56) Tj ET";
    // The references count the entries from 1 in this order: the composite font is 8, its
    // descendant 9, its map 10. An entry put in between shifts those after it, and their
    // references must follow.
    return objectsPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 11 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
        "<< /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R >> >> >>",
        stream(content),
        standardFont("Helvetica"),
        standardFont("Helvetica-Bold"),
        standardFont("Courier"),
        "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
        "/DescendantFonts [9 0 R] /ToUnicode 10 0 R >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo "
        "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 600 "
        "/W [36 [600 600 600 600]] /CIDToGIDMap /Identity >>",
        stream(toUnicode),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 12 0 R /Resources "
        "<< /Font << /F1 5 0 R >> >> >>",
        stream(line),
    });
}

} // namespace tamberlode
