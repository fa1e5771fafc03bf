/*
 * Writes the objects into one growing buffer, noting where each starts, so that the table after
 * them can give their byte offsets.
 */
#include "Platform/PdfEngine/ObjectsPdf.h"

namespace tamberlode {

QByteArray objectsPdf(const QList<QByteArray> &objects, const QByteArray &trailerExtra) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes, ten digits and ten more characters, the space before the
    // newline included: readers find entries by that size.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R" +
           trailerExtra + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace tamberlode
