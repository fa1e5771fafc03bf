#include "Platform/PdfPage.h"

#include "Platform/PdfDocumentData.h"

#include <atomic>

namespace tamberlode {

namespace {
// Counts the characters reads running at once, for the tests that no read
// goes on after it returned.
std::atomic<int> runningReads = 0;
} // namespace

PdfPage::PdfPage(std::shared_ptr<PdfDocumentData> document, int index, PdfPageGeometry geometry)
    : m_document(std::move(document)), m_index(index), m_geometry(geometry) {}

QRectF PdfPage::mediaBox() const {
    return m_geometry.mediaBox;
}

std::optional<QList<PdfCharacter>> PdfPage::characters(QDeadlineTimer deadline) const {
    PdfCharacters flat;
    if (!readCharacters(flat, deadline))
        return std::nullopt;
    QList<PdfCharacter> characters;
    characters.reserve(qsizetype(flat.entries.size()));
    for (const PdfCharacters::Entry &entry : flat.entries)
        characters.append({flat.textOf(entry).toString(), entry.box, entry.word});
    return characters;
}

bool PdfPage::readCharacters(PdfCharacters &out, QDeadlineTimer deadline) const {
    ++runningReads;
    const bool read = m_document->source->readCharacters(m_index, out, deadline);
    --runningReads;
    return read;
}

int PdfPage::runningCharacterReads() {
    return runningReads;
}

QImage PdfPage::render(double dpi, QDeadlineTimer deadline) const {
    return m_document->source->draw(m_index, m_geometry, dpi, deadline);
}

QImage PdfPage::renderMediaBox(QSize size, double scale, QDeadlineTimer deadline) const {
    return m_document->source->drawMediaBox(m_index, size, scale, deadline);
}

} // namespace tamberlode
