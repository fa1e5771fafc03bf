#pragma once

#include "Platform/PdfChannel/SharedMemory.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tamberlode {

// A PDF file's bytes, read once into a sealed memory file that the workers
// map, and mapped read-only where this process looks at them: no process
// holds a second copy, and every document opened from them, the read and the
// preview's drawing alike, sees the same bytes whatever becomes of the file.
// Shared by those documents and the statement read from them; the memory
// goes with the last of them.
class PdfBytes {
public:
    // The bytes of the regular file at `path` (see LocalFile::read); none,
    // and `error` says why, when it cannot be read.
    static std::shared_ptr<const PdfBytes> read(const QString &path, qint64 maxSize,
                                                QString *error = nullptr);
    // A copy of `bytes`; none, and `error` says why, when no memory file can
    // hold it.
    static std::shared_ptr<const PdfBytes> copy(QByteArrayView bytes, QString *error = nullptr);

    const SharedMemory &memory() const { return m_memory; }
    qsizetype size() const { return m_memory.size(); }
    // The bytes, read in place: valid as long as this lives.
    QByteArray view() const;

private:
    PdfBytes(SharedMemory memory, std::optional<MappedMemory> mapping)
        : m_memory(std::move(memory)), m_mapping(std::move(mapping)) {}
    static std::shared_ptr<const PdfBytes> mapped(std::optional<SharedMemory> memory,
                                                  QString *error);

    SharedMemory m_memory;
    std::optional<MappedMemory> m_mapping; // none for no bytes, which cannot be mapped
};

} // namespace tamberlode
