#pragma once

#include "Platform/PdfChannel/SharedMemory.h"

#include <QImage>

#include <deque>
#include <mutex>
#include <optional>

namespace tamberlode {

// The shared memory workers draw pages into, taken back when the image of a
// drawing goes and handed out again, still mapped, for the next drawing of the
// same size. A mapping made anew costs a fault per page on first touch (on a
// virtual machine with shadow page tables, several microseconds each), which
// made a page drawn in a worker several times slower than one drawn in the
// application, whose heap reuses what it freed.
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
    // The image of what a worker drew into `buffer`, which comes back here
    // when the image and every copy of it have gone.
    QImage image(Buffer buffer, QSize size, qsizetype rowSize);

    // The most memory kept free for drawings to come.
    static constexpr qsizetype keptBytes = 64 * 1024 * 1024;

private:
    PixelMemory() = default;
    // QImage's cleanup function: takes back an image's buffer.
    static void release(void *buffer);
    void give(Buffer buffer);

    std::mutex m_mutex;
    std::deque<Buffer> m_free; // most recently freed last
    qsizetype m_freeBytes = 0;
};

} // namespace tamberlode
