#pragma once

#include <QStringView>

#include <initializer_list>
#include <string_view>

namespace tamberlode {

// Steps through a word from its start, for the hand-written readers of short
// anchored patterns asked of nearly every word. Digits are ASCII 0-9 only.
class TextCursor {
public:
    explicit TextCursor(QStringView text) : text_(text) {}

    qsizetype at() const { return at_; }
    QStringView since(qsizetype from) const { return text_.sliced(from, at_ - from); }
    bool next(char16_t c) const { return at_ < text_.size() && text_[at_] == c; }

    // The next character if it is one of `characters`, taken; else empty.
    QStringView takeOneOf(std::u16string_view characters) {
        if (at_ == text_.size() || characters.find(text_[at_].unicode()) == characters.npos)
            return {};
        return text_.sliced(at_++, 1);
    }
    bool take(char16_t c) { return !takeOneOf(std::u16string_view(&c, 1)).isEmpty(); }
    // The first of the words that stands next, taken; else empty.
    QStringView takeFirstOf(std::initializer_list<QStringView> words) {
        if (at_ == text_.size()) // none of the words is empty
            return {};
        for (const QStringView word : words) {
            if (text_.sliced(at_).startsWith(word)) {
                at_ += word.size();
                return since(at_ - word.size());
            }
        }
        return {};
    }
    // Passes over the next character if `is` accepts it.
    template <typename Predicate> void skipIf(Predicate is) {
        if (at_ < text_.size() && is(text_[at_].unicode()))
            ++at_;
    }

    // As many ASCII digits as stand next, up to `most`.
    QStringView takeDigits(qsizetype most) {
        const qsizetype from = at_;
        while (at_ < text_.size() && at_ - from < most && text_[at_] >= u'0' && text_[at_] <= u'9')
            ++at_;
        return since(from);
    }

    // Where a pattern's $ matches: at the end, or before a line feed that ends
    // the text.
    bool atPatternEnd() const {
        return at_ == text_.size() || (at_ + 1 == text_.size() && text_[at_] == u'\n');
    }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

} // namespace tamberlode
