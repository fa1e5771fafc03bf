#pragma once

#include "Platform/PdfWorker/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

namespace tamberlode {

// Memory shared with a worker process through an anonymous file (memfd): the
// file's bytes handed to it, or the pixels it draws. Only the descriptor
// crosses the socket; neither side copies the memory through it.
class SharedMemory {
public:
    // A sealed copy of `bytes`: no process can change, shrink or grow it, so
    // every process that maps it reads the same bytes.
    static std::optional<SharedMemory> sealedCopy(QByteArrayView bytes, QString *error);
    // A sealed copy of the first `size` bytes of the file open at `fd`, or of
    // fewer when it ends sooner, copied by the kernel from file to memory
    // without passing through a buffer of this process where the file's file
    // system allows it, and through one where not.
    static std::optional<SharedMemory> sealedCopy(int fd, qint64 size, QString *error);
    // `size` zero bytes for a worker to write into, sealed against shrinking
    // (a worker that shrank it would make reading it fault) and growing. Its
    // pages are freed when this goes, even where a worker keeps it mapped.
    static std::optional<SharedMemory> writable(qsizetype size, QString *error);

    SharedMemory(SharedMemory &&other) noexcept;
    SharedMemory &operator=(SharedMemory &&other) noexcept;
    ~SharedMemory();

    int fd() const { return m_fd.get(); }
    qsizetype size() const { return m_size; }

private:
    SharedMemory(UniqueFd fd, qsizetype size, bool writable)
        : m_fd(std::move(fd)), m_size(size), m_writable(writable) {}

    UniqueFd m_fd;
    qsizetype m_size = 0;
    bool m_writable = false;
};

// A mapping of memory handed over as a descriptor, unmapped with its owner.
class MappedMemory {
public:
    // `size` bytes of `fd`, read-only or writable (shared, so that the
    // application sees what is written); none when the file is smaller.
    static std::optional<MappedMemory> map(int fd, qsizetype size, bool writable, QString *error);

    uchar *data() const { return m_data.get(); }
    qsizetype size() const { return m_data.get_deleter().size; }
    // Whether `fd` is the file this maps, whatever its descriptor.
    bool isOf(int fd) const;

private:
    struct Unmap {
        qsizetype size;
        void operator()(uchar *data) const;
    };

    MappedMemory(uchar *data, qsizetype size, dev_t device, ino_t inode)
        : m_data(data, Unmap{size}), m_device(device), m_inode(inode) {}

    std::unique_ptr<uchar, Unmap> m_data;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace tamberlode
