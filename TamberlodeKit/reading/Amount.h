#pragma once

#include <QString>

#include <optional>

namespace tamberlode {

// One money word as printed.
struct Amount {
    qint64 cents = 0; // magnitude, never negative
    bool minus = false;
    bool dr = false;
    bool cr = false;
    bool plus = false;

    friend bool operator==(const Amount &, const Amount &) = default;

    qint64 signedCents() const { return markedNegative() ? -cents : cents; }
    bool markedNegative() const { return minus || dr; }
    bool markedPositive() const { return cr || plus; }

    // One whole word, such as "(1,234.56)", "$-12.34" or "12.34CR".
    static std::optional<Amount> parse(const QString &word);
};

} // namespace tamberlode
