#include "Platform/PixelMemory.h"

#include <algorithm>

namespace tamberlode {

PixelMemory &PixelMemory::instance() {
    // Never destroyed: an image may go after the application's statics.
    static PixelMemory *const memory = new PixelMemory;
    return *memory;
}

std::optional<PixelMemory::Buffer> PixelMemory::take(qsizetype size, QString *error) {
    {
        const std::lock_guard lock(m_mutex);
        const auto found =
            std::find_if(m_free.rbegin(), m_free.rend(),
                         [size](const Buffer &buffer) { return buffer.memory.size() == size; });
        if (found != m_free.rend()) {
            Buffer buffer = std::move(*found);
            m_free.erase(std::next(found).base());
            m_freeBytes -= size;
            return buffer;
        }
    }
    std::optional<SharedMemory> memory = SharedMemory::writable(size, error);
    if (!memory)
        return std::nullopt;
    std::optional<MappedMemory> mapping = MappedMemory::map(memory->fd(), size, false, error);
    if (!mapping)
        return std::nullopt;
    return Buffer{std::move(*memory), std::move(*mapping)};
}

QImage PixelMemory::image(Buffer buffer, QSize size, qsizetype rowSize) {
    // A copy costs a fraction of the drawing, and a mapping the worker can no
    // longer write (a sealed memory file) could not be drawn into again.
    const QImage image =
        QImage(buffer.mapping.data(), size.width(), size.height(), rowSize, QImage::Format_RGB32)
            .copy();
    give(std::move(buffer));
    return image;
}

void PixelMemory::give(Buffer buffer) {
    const std::lock_guard lock(m_mutex);
    m_freeBytes += buffer.memory.size();
    m_free.push_back(std::move(buffer));
    while (m_freeBytes > keptBytes) {
        m_freeBytes -= m_free.front().memory.size();
        m_free.pop_front();
    }
}

} // namespace tamberlode
