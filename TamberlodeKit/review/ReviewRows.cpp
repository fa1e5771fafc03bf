/*
 * Stores rows in implicitly shared chunks, with a running count at each chunk's end for finding a
 * row by its index. Appending and inserting change the chunks first, then bring the counts up to
 * date, then take a new revision. Iterators hold raw pointers into a chunk, so a change to the
 * rows can leave them dangling.
 */
#include "TamberlodeKit/review/ReviewRows.h"

#include <atomic>
#include <utility>

namespace tamberlode {

namespace {

// Rows are chunked this many at a time; a chunk that grows past twice as
// many by inserts is split in two.
constexpr qsizetype chunkRows = 64;
constexpr qsizetype maxChunk = 2 * chunkRows;

// Relaxed order is enough, since callers need only distinct numbers, also across threads. The
// first is 1, so 0 is left for rows never changed or moved from.
quint64 nextRevision() {
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

ReviewRows::const_iterator::const_iterator(const ReviewRows *rows, qsizetype index)
    : m_rows(rows), m_index(index) {
    if (index < rows->size()) {
        const Place at = rows->place(index);
        enterChunk(at.chunk, at.offset);
    } else {
        m_chunk = rows->m_chunks.size();
    }
}

void ReviewRows::const_iterator::enterChunk(qsizetype chunk, qsizetype offset) {
    m_chunk = chunk;
    if (chunk == m_rows->m_chunks.size()) {
        m_row = m_chunkEnd = nullptr;
        return;
    }
    const QList<ReviewRow> &rows = m_rows->m_chunks.at(chunk);
    m_row = rows.constData() + offset;
    m_chunkEnd = rows.constData() + rows.size();
}

// Relies on no chunk being empty: the next chunk's first row is taken without a look at its size.
// Not to be called at the end.
ReviewRows::const_iterator &ReviewRows::const_iterator::operator++() {
    ++m_index;
    if (++m_row == m_chunkEnd)
        enterChunk(m_chunk + 1, 0);
    return *this;
}

ReviewRows::const_iterator &ReviewRows::const_iterator::operator+=(difference_type n) {
    if (n != 0)
        *this = const_iterator(m_rows, m_index + n);
    return *this;
}

ReviewRows::ReviewRows(const QList<ReviewRow> &rows) {
    reserve(rows.size());
    for (qsizetype start = 0; start < rows.size(); start += chunkRows)
        m_chunks.append(rows.mid(start, chunkRows));
    countRows();
    changed();
}

// The source gives up its revision along with its rows; keeping it would tie two different lists
// of rows to one revision.
ReviewRows::ReviewRows(ReviewRows &&other) noexcept
    : m_chunks(std::move(other.m_chunks)), m_ends(std::move(other.m_ends)),
      m_revision(std::exchange(other.m_revision, 0)) {}

ReviewRows &ReviewRows::operator=(ReviewRows &&other) noexcept {
    m_chunks = std::move(other.m_chunks);
    m_ends = std::move(other.m_ends);
    m_revision = std::exchange(other.m_revision, 0);
    return *this;
}

ReviewRows::Place ReviewRows::place(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    // The first end greater than i marks the chunk: with ends 64 and 130, row 64 gives chunk 1,
    // offset 0.
    const qsizetype chunk = std::upper_bound(m_ends.cbegin(), m_ends.cend(), i) - m_ends.cbegin();
    return {chunk, chunk == 0 ? i : i - m_ends.at(chunk - 1)};
}

const ReviewRow &ReviewRows::at(qsizetype i) const {
    const Place at = place(i);
    return m_chunks.at(at.chunk).at(at.offset);
}

// Even a mere read through this takes a new revision and may copy the chunk, so read with at()
// when the rows are not const.
ReviewRow &ReviewRows::operator[](qsizetype i) {
    const Place at = place(i);
    changed();
    return m_chunks[at.chunk][at.offset];
}

void ReviewRows::reserve(qsizetype rows) {
    const qsizetype chunks = (rows + chunkRows - 1) / chunkRows;
    m_chunks.reserve(chunks);
    m_ends.reserve(chunks);
}

void ReviewRows::append(const ReviewRow &row) {
    if (m_chunks.isEmpty() || m_chunks.last().size() >= chunkRows) {
        m_chunks.append(QList<ReviewRow>());
        m_chunks.last().reserve(chunkRows);
    }
    m_chunks.last().append(row);
    // A new chunk has no end yet; size() still counts only the rows before it, so its end is one
    // more.
    if (m_ends.size() < m_chunks.size())
        m_ends.append(size() + 1);
    else
        ++m_ends.last();
    changed();
}

void ReviewRows::insert(qsizetype i, const ReviewRow &row) {
    if (i >= size()) {
        append(row);
        return;
    }
    const Place at = place(i);
    QList<ReviewRow> &chunk = m_chunks[at.chunk];
    chunk.insert(at.offset, row);
    // A chunk of 129 rows becomes one of 64 and one of 65, which leaves both room for further
    // inserts.
    if (chunk.size() > maxChunk) {
        QList<ReviewRow> second = chunk.sliced(chunkRows);
        chunk.resize(chunkRows);
        m_chunks.insert(at.chunk + 1, std::move(second));
    }
    countRows();
    changed();
}

QList<ReviewRow> ReviewRows::toList() const {
    QList<ReviewRow> rows;
    rows.reserve(size());
    for (const QList<ReviewRow> &chunk : m_chunks)
        rows.append(chunk);
    return rows;
}

void ReviewRows::changed() {
    m_revision = nextRevision();
}

void ReviewRows::countRows() {
    m_ends.resize(m_chunks.size());
    qsizetype end = 0;
    for (qsizetype c = 0; c < m_chunks.size(); ++c) {
        end += m_chunks.at(c).size();
        m_ends[c] = end;
    }
}

// A shared chunk list settles equality without comparing rows. Otherwise rows are compared in
// order, so equal rows chunked differently are still equal; revisions play no part.
bool operator==(const ReviewRows &a, const ReviewRows &b) {
    if (a.m_chunks.constData() == b.m_chunks.constData() && a.m_ends == b.m_ends)
        return true;
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
}

} // namespace tamberlode
