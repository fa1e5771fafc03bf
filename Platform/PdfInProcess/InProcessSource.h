#pragma once

#include "Platform/PdfBytes.h"
#include "Platform/PdfEngine/PdfEngineDocument.h"
#include "Platform/PdfSource.h"

#include <memory>

namespace tamberlode {

// Pages read and drawn by poppler in this process, for fuzzing, benchmarks
// and tests that look at the engine itself.
class InProcessSource final : public PdfSource {
public:
    // Opens `bytes` here; a PdfDocument::Opener.
    static PdfOpened open(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline);

    explicit InProcessSource(std::unique_ptr<PdfEngineDocument> document)
        : m_document(std::move(document)) {}

    bool readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline) override;
    QImage draw(int index, const PdfPageGeometry &page, double dpi,
                QDeadlineTimer deadline) override;
    QImage drawMediaBox(int index, QSize size, double scale, QDeadlineTimer deadline) override;

private:
    std::unique_ptr<PdfEngineDocument> m_document;
};

} // namespace tamberlode
