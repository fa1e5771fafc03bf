/*
 * Both ways in, a path and bytes already in memory, meet in `mapped()`, which maps the sealed
 * memory and wraps it in a shared object, or passes a failure on as null.
 */
#include "Platform/PdfBytes.h"

#include "Platform/LocalFile.h"

namespace tamberlode {

std::shared_ptr<const PdfBytes> PdfBytes::mapped(std::optional<SharedMemory> memory,
                                                 QString *error) {
    // Whoever failed to make the memory was handed `error` too, so nothing is added here.
    if (!memory)
        return nullptr;
    std::optional<MappedMemory> mapping;
    if (memory->size() > 0) {
        mapping = MappedMemory::map(memory->fd(), memory->size(), false, error);
        if (!mapping)
            return nullptr;
    }
    return std::shared_ptr<const PdfBytes>(new PdfBytes(std::move(*memory), std::move(mapping)));
}

std::shared_ptr<const PdfBytes> PdfBytes::read(const QString &path, qint64 maxSize,
                                               QString *error) {
    return mapped(LocalFile::read(path, maxSize, error), error);
}

std::shared_ptr<const PdfBytes> PdfBytes::copy(QByteArrayView bytes, QString *error) {
    return mapped(SharedMemory::sealedCopy(bytes, error), error);
}

QByteArray PdfBytes::view() const {
    // Nothing is copied here; a caller that modifies the array makes Qt detach it into its own
    // copy first.
    return m_mapping ? QByteArray::fromRawData(reinterpret_cast<const char *>(m_mapping->data()),
                                               m_mapping->size())
                     : QByteArray();
}

} // namespace tamberlode
