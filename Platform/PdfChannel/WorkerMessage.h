#pragma once

#include <QByteArray>

#include <cstring>
#include <type_traits>

namespace tamberlode {

// A message between the application and a worker: plain values one after
// another, in the layout both sides share (they are the same build).
class WorkerMessage {
public:
    WorkerMessage() = default;
    explicit WorkerMessage(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    template <typename T> WorkerMessage &put(const T &value) {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
        return *this;
    }
    WorkerMessage &putBytes(const void *data, qsizetype size) {
        m_bytes.append(static_cast<const char *>(data), size);
        return *this;
    }

    // Values taken from the front in turn; false, for good, once one is
    // missing, so that a short or garbled message is refused as a whole.
    template <typename T> bool take(T &value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return takeBytes(&value, sizeof value);
    }
    bool takeBytes(void *data, qsizetype size) {
        if (!m_ok || size < 0 || size > m_bytes.size() - m_read)
            return m_ok = false;
        if (size > 0)
            std::memcpy(data, m_bytes.constData() + m_read, size_t(size));
        m_read += size;
        return true;
    }
    bool ok() const { return m_ok; }
    // The bytes not taken yet, so that a count is checked against what can
    // follow it before anything is sized by it.
    qsizetype remaining() const { return m_ok ? m_bytes.size() - m_read : 0; }
    // Whether every byte was taken, and nothing was missing.
    bool atEnd() const { return m_ok && m_read == m_bytes.size(); }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qsizetype m_read = 0;
    bool m_ok = true;
};

} // namespace tamberlode
