/*
 * Sorts exceptions into failure kinds, and maps kinds to text and back. An exception is judged by
 * its type or by the start of its message, in a fixed order; one that matches nothing becomes
 * `error`, with its type name put in front of the text. A single table serves both directions of
 * the text mapping, so the two cannot drift apart.
 */
#include "AIKit/AIFailure.h"

#include "TamberlodeKit/text/Unicode.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tamberlode {

namespace {

using Kind = AIFailure::Kind;

constexpr std::array<std::pair<Kind, const char *>, 10> kindNames{{
    {Kind::refusal, "refusal"},
    {Kind::guardrail, "guardrail"},
    {Kind::context, "context"},
    {Kind::rateLimited, "rateLimited"},
    {Kind::unavailable, "unavailable"},
    {Kind::language, "language"},
    {Kind::decoding, "decoding"},
    {Kind::timeout, "timeout"},
    {Kind::cancelled, "cancelled"},
    {Kind::error, "error"},
}};

QString typeName(const std::exception &error) {
    const char *mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete. When it fails, the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : mangled);
}

} // namespace

AIFailure AIFailure::fromError(const std::exception &error) {
    // Tested first and by type; the exception's own text is dropped, so the failure equals the one
    // AISession::run gives for a stop requested beforehand.
    if (dynamic_cast<const CancellationError *>(&error))
        return {Kind::cancelled, QString()};
    const QString text = Unicode::graphemePrefix(QString::fromUtf8(error.what()), 200);
    if (text.startsWith(QLatin1String("assetsUnavailable")))
        return {Kind::unavailable, text};
    if (text.startsWith(QLatin1String("concurrentRequests")))
        return {Kind::rateLimited, text};
    const QString type = typeName(error);
    if (type.contains(QLatin1String("ParsingError")))
        return {Kind::decoding, text};
    return {Kind::error, type + QLatin1String(": ") + text};
}

QString AIFailure::rawValue(Kind kind) {
    for (const auto &[k, name] : kindNames) {
        if (k == kind)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("error");
}

std::optional<AIFailure::Kind> AIFailure::kindFromRawValue(const QString &raw) {
    for (const auto &[k, name] : kindNames) {
        if (raw == QLatin1String(name))
            return k;
    }
    return std::nullopt;
}

bool AIFailure::isTransient(Kind kind) {
    return kind == Kind::rateLimited || kind == Kind::timeout || kind == Kind::unavailable;
}

} // namespace tamberlode
