#pragma once

#include "TamberlodeKit/review/ReviewRow.h"

#include <QList>

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <iterator>

namespace tamberlode {

// An account's rows in statement order, held in chunks that copies share
// until one of them changes. An undo step keeps the rows as they were, so an
// edit of one row costs one chunk and the list of chunks, not every row.
//
// Every change gives the rows a new revision, which copies keep; what is
// worked out from the rows is kept per revision (see ReviewAccount).
class ReviewRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ReviewRow;
        using difference_type = qsizetype;
        using pointer = const ReviewRow *;
        using reference = const ReviewRow &;

        const_iterator() = default;
        reference operator*() const { return *m_row; }
        pointer operator->() const { return m_row; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator &operator++();
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator &operator--() { return *this -= 1; }
        const_iterator operator--(int) {
            const_iterator was = *this;
            --*this;
            return was;
        }
        const_iterator &operator+=(difference_type n);
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) {
            return a.m_index - b.m_index;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) {
            return a.m_index == b.m_index;
        }
        friend std::strong_ordering operator<=>(const const_iterator &a, const const_iterator &b) {
            return a.m_index <=> b.m_index;
        }

    private:
        friend class ReviewRows;
        const_iterator(const ReviewRows *rows, qsizetype index);
        void enterChunk(qsizetype chunk, qsizetype offset);

        const ReviewRows *m_rows = nullptr;
        qsizetype m_index = 0;
        qsizetype m_chunk = 0;
        // The row and the end of its chunk, so that stepping costs a pointer's step.
        const ReviewRow *m_row = nullptr;
        const ReviewRow *m_chunkEnd = nullptr;
    };
    using iterator = const_iterator;
    using value_type = ReviewRow;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using const_reference = const ReviewRow &;

    ReviewRows() = default;
    ReviewRows(std::initializer_list<ReviewRow> rows) : ReviewRows(QList<ReviewRow>(rows)) {}
    // Implicit, so that a list of rows stands wherever an account's rows do.
    ReviewRows(const QList<ReviewRow> &rows); // NOLINT(google-explicit-constructor)
    ReviewRows(const ReviewRows &) = default;
    ReviewRows &operator=(const ReviewRows &) = default;
    ReviewRows(ReviewRows &&other) noexcept;
    ReviewRows &operator=(ReviewRows &&other) noexcept;
    ~ReviewRows() = default;

    qsizetype size() const { return m_ends.isEmpty() ? 0 : m_ends.last(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    const ReviewRow &at(qsizetype i) const;
    const ReviewRow &operator[](qsizetype i) const { return at(i); }
    // Copies only the row's chunk when it is shared. The revision moves here,
    // not at the write: change the row before reading anything worked out
    // from these rows again.
    ReviewRow &operator[](qsizetype i);
    const ReviewRow &first() const { return m_chunks.first().first(); }
    const ReviewRow &last() const { return m_chunks.last().last(); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void reserve(qsizetype rows);
    void append(const ReviewRow &row);
    void insert(qsizetype i, const ReviewRow &row);
    // Changes or removes the rows the test picks; chunks without such a row
    // stay shared. Both return how many rows they changed or removed.
    template <typename Test, typename Change> qsizetype changeIf(Test test, Change change);
    template <typename Test> qsizetype removeIf(Test test);
    void clear() { *this = ReviewRows(); }
    QList<ReviewRow> toList() const;
    // Calls visit(i) for every place where these rows and `other`, of the
    // same length, hold different rows; chunks both share are passed over.
    template <typename Visit> void visitDifferences(const ReviewRows &other, Visit visit) const;

    // Changes with every change; copies keep it.
    quint64 revision() const { return m_revision; }

    friend bool operator==(const ReviewRows &a, const ReviewRows &b);

private:
    // Where row i stands: its chunk and its place in it.
    struct Place {
        qsizetype chunk;
        qsizetype offset;
    };
    Place place(qsizetype i) const;
    void changed();
    void countRows();

    // Every chunk holds at least one row and at most maxChunk.
    QList<QList<ReviewRow>> m_chunks;
    // The number of rows up to the end of each chunk.
    QList<qsizetype> m_ends;
    quint64 m_revision = 0;
};

template <typename Test, typename Change> qsizetype ReviewRows::changeIf(Test test, Change change) {
    qsizetype count = 0;
    for (qsizetype c = 0; c < m_chunks.size(); ++c) {
        for (qsizetype r = 0; r < m_chunks.at(c).size(); ++r) {
            if (!test(m_chunks.at(c).at(r)))
                continue;
            change(m_chunks[c][r]);
            ++count;
        }
    }
    if (count > 0)
        changed();
    return count;
}

template <typename Visit>
void ReviewRows::visitDifferences(const ReviewRows &other, Visit visit) const {
    Q_ASSERT(size() == other.size());
    const_iterator a = begin();
    const_iterator b = other.begin();
    while (a != end()) {
        const QList<ReviewRow> &chunk = m_chunks.at(a.m_chunk);
        const QList<ReviewRow> &otherChunk = other.m_chunks.at(b.m_chunk);
        if (a.m_row == chunk.constData() && b.m_row == otherChunk.constData() &&
            chunk.size() == otherChunk.size() && chunk.constData() == otherChunk.constData()) {
            a += chunk.size();
            b += chunk.size();
            continue;
        }
        if (!(*a == *b))
            visit(a.m_index);
        ++a;
        ++b;
    }
}

template <typename Test> qsizetype ReviewRows::removeIf(Test test) {
    qsizetype removed = 0;
    for (qsizetype c = 0; c < m_chunks.size(); ++c) {
        const QList<ReviewRow> &chunk = m_chunks.at(c);
        if (std::any_of(chunk.cbegin(), chunk.cend(), test))
            removed += m_chunks[c].removeIf(test);
    }
    if (removed == 0)
        return 0;
    m_chunks.removeIf([](const QList<ReviewRow> &chunk) { return chunk.isEmpty(); });
    countRows();
    changed();
    return removed;
}

} // namespace tamberlode
