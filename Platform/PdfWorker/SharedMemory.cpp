#include "Platform/PdfWorker/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamberlode {

namespace {

bool failed(QString *error, const char *what) {
    if (error)
        *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                              QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

std::optional<UniqueFd> createSized(qsizetype size, QString *error) {
    UniqueFd fd(::memfd_create("tamberlode-pdf", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd.isValid()) {
        failed(error, "memfd_create");
        return std::nullopt;
    }
    if (::ftruncate(fd.get(), off_t(size)) != 0) {
        failed(error, "ftruncate");
        return std::nullopt;
    }
    return fd;
}

bool seal(int fd, int seals, QString *error) {
    return ::fcntl(fd, F_ADD_SEALS, seals) == 0 || failed(error, "fcntl(F_ADD_SEALS)");
}

// No process can change, shrink or grow the bytes, nor take the seals off.
constexpr int readOnlySeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// Writes all `size` bytes at `at` in `fd`; false, with errno set, otherwise.
bool writeAll(int fd, const char *bytes, size_t size, off_t at) {
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::pwrite(fd, bytes + written, size - written, at + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += size_t(n);
    }
    return true;
}

// Copies up to `count` bytes of `from` at `*offset` to the same place in
// `to` through a buffer of this process, and moves `*offset` on, as
// sendfile does; what it copied, 0 at the end of `from`, or -1.
ssize_t copyThroughBuffer(int to, int from, off_t *offset, size_t count) {
    char buffer[1 << 16];
    const ssize_t n = ::pread(from, buffer, std::min(count, sizeof buffer), *offset);
    if (n <= 0 || !writeAll(to, buffer, size_t(n), *offset))
        return n <= 0 ? n : -1;
    *offset += n;
    return n;
}

} // namespace

std::optional<SharedMemory> SharedMemory::sealedCopy(QByteArrayView bytes, QString *error) {
    std::optional<UniqueFd> fd = createSized(bytes.size(), error);
    if (!fd)
        return std::nullopt;
    if (!writeAll(fd->get(), bytes.data(), size_t(bytes.size()), 0)) {
        failed(error, "write");
        return std::nullopt;
    }
    if (!seal(fd->get(), readOnlySeals, error))
        return std::nullopt;
    return SharedMemory(std::move(*fd), bytes.size(), false);
}

std::optional<SharedMemory> SharedMemory::sealedCopy(int fd, qint64 size, QString *error) {
    std::optional<UniqueFd> memory = createSized(0, error);
    if (!memory)
        return std::nullopt;
    // From the start of the file, wherever its offset stands; the memory file
    // grows as it is written.
    off_t from = 0;
    bool sending = true;
    while (from < size) {
        constexpr qint64 chunk = qint64(64) << 20;
        const size_t count = size_t(std::min(qint64(size - from), chunk));
        const ssize_t n = sending ? ::sendfile(memory->get(), fd, &from, count)
                                  : copyThroughBuffer(memory->get(), fd, &from, count);
        if (n < 0 && errno == EINTR)
            continue;
        // Some file systems cannot send their pages to another file.
        if (n < 0 && sending && (errno == EINVAL || errno == ENOSYS)) {
            sending = false;
            continue;
        }
        if (n < 0) {
            failed(error, sending ? "sendfile" : "read");
            return std::nullopt;
        }
        if (n == 0) // the file was cut short meanwhile
            break;
    }
    if (!seal(memory->get(), readOnlySeals, error))
        return std::nullopt;
    return SharedMemory(std::move(*memory), qsizetype(from), false);
}

std::optional<SharedMemory> SharedMemory::writable(qsizetype size, QString *error) {
    std::optional<UniqueFd> fd = createSized(size, error);
    if (!fd || !seal(fd->get(), F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL, error))
        return std::nullopt;
    return SharedMemory(std::move(*fd), size, true);
}

SharedMemory::SharedMemory(SharedMemory &&other) noexcept
    : m_fd(std::move(other.m_fd)), m_size(other.m_size), m_writable(other.m_writable) {}

SharedMemory &SharedMemory::operator=(SharedMemory &&other) noexcept {
    // The memory this held goes with `other`.
    std::swap(m_fd, other.m_fd);
    std::swap(m_size, other.m_size);
    std::swap(m_writable, other.m_writable);
    return *this;
}

SharedMemory::~SharedMemory() {
    // A worker may keep pixel memory mapped for the next page; once the
    // application has let it go, its pages go too rather than live on there.
    if (m_writable && m_fd.isValid() &&
        ::fallocate(m_fd.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, off_t(m_size)) != 0)
        qWarning("cannot free shared pixel memory: %s", std::strerror(errno));
}

std::optional<MappedMemory> MappedMemory::map(int fd, qsizetype size, bool writable,
                                              QString *error) {
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        failed(error, "fstat");
        return std::nullopt;
    }
    if (size <= 0 || status.st_size < size) {
        if (error)
            *error = QStringLiteral("%1 bytes to map, %2 there").arg(size).arg(status.st_size);
        return std::nullopt;
    }
    void *data = ::mmap(nullptr, size_t(size), writable ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        failed(error, "mmap");
        return std::nullopt;
    }
    return MappedMemory(static_cast<uchar *>(data), size, status.st_dev, status.st_ino);
}

bool MappedMemory::isOf(int fd) const {
    struct stat status;
    return ::fstat(fd, &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode;
}

void MappedMemory::Unmap::operator()(uchar *data) const {
    ::munmap(data, size_t(size));
}

} // namespace tamberlode
