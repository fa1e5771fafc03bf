#pragma once

#include "Platform/PdfBytes.h"
#include "Platform/PdfSource.h"
#include "Platform/PdfWorkerPool.h"

#include <functional>
#include <optional>
#include <vector>

namespace tamberlode {

// A document read and drawn in worker processes: its bytes in a sealed memfd
// that any worker can open again, so that a worker killed in one call (its
// time ran out, it crashed or ran out of memory) costs that call alone.
class WorkerSource final : public PdfSource {
public:
    // No call into a worker runs longer than this, whatever its deadline.
    static constexpr qint64 callLimitMs = 30000;

    // Opens `bytes` in a reading worker; too large when the worker ran out of
    // memory, not a PDF when no worker could open them in time.
    static PdfOpened open(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline);
    ~WorkerSource() override;

    bool readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline) override;
    QImage draw(int index, const PdfPageGeometry &page, double dpi,
                QDeadlineTimer deadline) override;
    QImage drawMediaBox(int index, QSize size, double scale, QDeadlineTimer deadline) override;

private:
    WorkerSource(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline);
    // A worker of `role` with this document open, the answer to opening it in
    // `opened` when it was opened now; null when none could be had in time,
    // `outOfMemory` then saying whether the worker ran out of memory opening it.
    PdfWorkerPool::Lease worker(PdfWorkerPool::Role role, QDeadlineTimer deadline,
                                WorkerMessage *opened = nullptr, bool *outOfMemory = nullptr);
    // One request to a worker of `role`, its answer (at most `maxAnswer`
    // bytes) handed to `take`, which
    // says whether the worker did what was asked, or nothing when the answer
    // is malformed; true when it did. A worker that did not answer in time or
    // answered with a malformed message is killed.
    bool call(PdfWorkerPool::Role role, const WorkerMessage &request, std::span<const int> fds,
              QDeadlineTimer deadline, qsizetype maxAnswer,
              const std::function<std::optional<bool>(WorkerMessage &)> &take);
    QDeadlineTimer callDeadline(QDeadlineTimer deadline) const;

    const quint64 m_id;
    const std::shared_ptr<const PdfBytes> m_bytes;
    const QDeadlineTimer m_deadline;
};

} // namespace tamberlode
