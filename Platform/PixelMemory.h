#pragma once

#include "Platform/PdfChannel/SharedMemory.h"

#include <QImage>

#include <deque>
#include <mutex>
#include <optional>

namespace tamberlode {

// The shared memory workers draw pages into, taken back as soon as a drawing
// is copied out of it and handed out again, still mapped, for the next drawing
// of the same size. A mapping made anew costs a fault per page on first touch
// (on a virtual machine with shadow page tables, several microseconds each),
// which made a page drawn in a worker several times slower than one drawn in
// the application, whose heap reuses what it freed.
class PixelMemory {
public:
    // Memory a worker draws into, and the application's read-only mapping.
    struct Buffer {
        SharedMemory memory;
        MappedMemory mapping;
    };

    static PixelMemory &instance();

    // `size` bytes for a worker to draw into: freed memory of that size, or
    // new memory.
    std::optional<Buffer> take(qsizetype size, QString *error);
    // The image of what a worker drew into `buffer`, copied out of it: the
    // worker keeps its mapping, and one a file took over could change the
    // pixels after the application took them. `buffer` comes back here.
    QImage image(Buffer buffer, QSize size, qsizetype rowSize);

    // The most memory kept free for drawings to come.
    static constexpr qsizetype keptBytes = 64 * 1024 * 1024;

private:
    PixelMemory() = default;
    void give(Buffer buffer);

    std::mutex m_mutex;
    std::deque<Buffer> m_free; // most recently freed last
    qsizetype m_freeBytes = 0;
};

} // namespace tamberlode
