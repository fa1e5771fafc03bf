/*
 * Holds one descriptor or -1 for none, and hands it on by move alone, so that two owners don't
 * close the same number.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace tamberlode {

// A file descriptor, closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept {
        // Moving onto itself is harmless: `release()` has left -1 by then, so `reset()` closes
        // nothing and puts the number back.
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace tamberlode
