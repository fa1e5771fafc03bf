#pragma once

#include <QTemporaryDir>

namespace tamberlode::testing {

// A home folder of the test process's own, with the desktop's configuration,
// cache, data, state, runtime and temporary folders beside it, in place before anything
// reads them: a test neither sees the user's settings nor leaves anything in
// them, and test processes running side by side share no file or socket.
// Child processes inherit it. Everything is removed when it goes.
class PrivateHome {
public:
    PrivateHome();

    // Whether every folder was made; if not, the reason was printed.
    bool isValid() const { return m_valid; }

private:
    QTemporaryDir m_root;
    bool m_valid = false;
};

} // namespace tamberlode::testing
