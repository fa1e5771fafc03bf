// Bytes as a statement PDF, through the path the application runs: opened in
// a PDF worker, every page read there and the first drawn at the preview's
// size, over the channel, the pool and the application's checks of each
// reply. The worker's own code runs out of this process, unseen by the
// fuzzer's coverage; what it finds there shows as a worker that crashed, or
// made a call its sandbox forbids, and that ends this run.
#include "Platform/PdfDocument.h"
#include "TamberlodeApp/model/PageRenderer.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tamberlode;

namespace {

// Width of the page preview's drawing: twice a usual canvas.
constexpr double previewWidth = 1200;

QtMessageHandler passOn = nullptr;

// A worker that ended by itself, other than by the application's hand, is
// what the fuzzer is after: abort, so that it keeps the input.
void stopAtAWorkerFault(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    passOn(type, context, text);
    if (QLatin1String(context.category) == QLatin1String("tamberlode.worker") &&
        (text.contains(QLatin1String("sandbox forbids")) ||
         text.contains(QLatin1String("crashed"))))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    passOn = qInstallMessageHandler(stopAtAWorkerFault);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The document's time bounds every call on it, the drawing too, well
    // inside the fuzzer's limit per input.
    const std::unique_ptr<PdfDocument> document =
        PdfDocument::fromData(bytes, QDeadlineTimer(6000));
    if (!document)
        return 0;
    PdfCharacters characters;
    for (int page = 0; page < document->pageCount(); ++page)
        if (const std::optional<PdfPage> pdfPage = document->page(page))
            (void)pdfPage->readCharacters(characters, QDeadlineTimer(2000));
    (void)PageRenderer::renderPage(document.get(), 0, previewWidth);
    return 0;
}
