#pragma once

#include <QStringView>

#include <optional>

namespace tamberlode {

// The parts of one money word as printed, such as "($-1,234.56)CR": views into
// the word, each empty where the word has no such part. Read by hand, not by a
// pattern, since nearly every word with a point is asked; it takes exactly
// what the pattern
//   ^(\()?([+-])?([$£€])?\s?([+-])?(\d{1,3}(?:,\d{3})+|\d+)\.(\d{2})(\))?(-)?(CR|DR|Cr|Dr|cr|dr)?$
// takes with ASCII digits and Unicode white space, part for group, where
// every "-" may also be U+2212, U+2012, U+2013 or U+FE63.
struct AmountWord {
    QStringView open;          // "("
    QStringView sign;          // "+" or a minus before the currency sign
    QStringView currency;      // "$", "£" or "€"
    QStringView innerSign;     // "+" or a minus after the currency sign and space
    QStringView whole;         // "1,234" or "1234"
    QStringView cents;         // two digits
    QStringView close;         // ")"
    QStringView trailingMinus; // a minus
    QStringView marker;        // CR or DR, in upper, title or lower case

    static std::optional<AmountWord> scan(QStringView word);
    // "-" or one of the other characters printed for it.
    static bool isMinus(QStringView sign);
};

} // namespace tamberlode
