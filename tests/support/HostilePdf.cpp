#include "tests/support/HostilePdf.h"

namespace tamberlode::testing {

RawPage longLinePage(int count) {
    // "ab " is 1.67 em wide: 20 pt at 12 pt.
    return {QStringLiteral("0 0 %1 792").arg(20 * count + 100),
            {},
            0,
            textAt(10, 400, QByteArray("ab ").repeated(count))};
}

RawPage manyLinesPage(int count) {
    QByteArray content = "BT /F1 4 Tf 10 " + QByteArray::number(5 * count) + " Td\n";
    content += QByteArray("(x1) Tj 0 -5 Td\n").repeated(count);
    content += "ET\n";
    return {QStringLiteral("0 0 612 %1").arg(5 * count + 100), {}, 0, content};
}

RawPage overprintedPage(int count) {
    // Each digit moves back by its own width (556/1000 em) before the next.
    return {QStringLiteral("0 0 612 792"),
            {},
            0,
            "BT /F1 12 Tf 100 400 Td [" + QByteArray("(1) 556 ").repeated(count) + "] TJ ET\n"};
}

} // namespace tamberlode::testing
