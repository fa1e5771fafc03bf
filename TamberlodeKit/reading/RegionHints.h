#pragma once

#include "TamberlodeKit/reading/DateOrder.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tamberlode {

struct Line;

// Clues counted while parsing one statement that speak for or against
// month-first dates and US dollars.
struct RegionHints {
    // One reason to doubt month-first reading.
    enum class Reason { dayFirstDates, otherCurrency, commaDecimals, ukWording, a4Paper };

    int dayFirstDates = 0;
    int monthFirstDates = 0;
    int otherCurrency = 0;
    int commaDecimals = 0;
    bool ukWording = false;
    int a4Pages = 0;
    int dollarSigns = 0;
    int poundSigns = 0;
    int euroSigns = 0;

    friend bool operator==(const RegionHints &, const RegionHints &) = default;

    // Adds the clues of one line; `normalizedText` is its keyword text
    // (normalized(line.text())), which the caller has at hand.
    void scan(const Line &line, QStringView normalizedText);

    bool looksNonUS() const;
    QList<Reason> reasons() const;
    std::optional<DateOrder> suggestedDateOrder() const;
    // "GBP", "EUR" or "USD"
    QString currencyCode() const;

    static const QStringList &ukWordingPhrases();
    // A page whose sides are within 4 points of A4's 595 x 842.
    static bool isA4(double width, double height);
};

QString rawValue(RegionHints::Reason reason);
std::optional<RegionHints::Reason> regionReasonFromRaw(const QString &raw);
QList<RegionHints::Reason> allRegionReasons();

} // namespace tamberlode
