#include "tests/PrivateHome.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace tamberlode::testing {

PrivateHome::PrivateHome() : m_root(QDir::tempPath() + QStringLiteral("/tamberlode-test-XXXXXX")) {
    if (!m_root.isValid()) {
        std::fprintf(stderr, "No private home for the tests: %s\n",
                     qPrintable(m_root.errorString()));
        return;
    }
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_RUNTIME_DIR", "runtime"},
        // The tests' temporary folders too: what is written into one after it
        // went (settings saved as the application ends) is removed with the rest.
        {"TMPDIR", "tmp"}};
    for (const auto &[variable, name] : folders) {
        const QString path = m_root.filePath(QString::fromLatin1(name));
        // Owner only, as the runtime folder must be.
        if (!QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            std::fprintf(stderr, "No private home for the tests: cannot make %s\n",
                         qPrintable(path));
            return;
        }
        qputenv(variable, QFile::encodeName(path));
    }
    m_valid = true;
}

} // namespace tamberlode::testing
