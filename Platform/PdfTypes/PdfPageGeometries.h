#pragma once

#include "Platform/PdfTypes/PdfPageGeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace tamberlode {

// Each page's geometry in page order, absent for a page that cannot be had.
// A statement's pages share one or two geometries, so each page holds only
// which of the distinct ones it has: a file of a million pages costs 4 MB
// here and in the answer that carries them from a worker, not 80.
class PdfPageGeometries {
public:
    static constexpr quint32 absent = 0xffffffff;

    void append(const std::optional<PdfPageGeometry> &page) {
        // Geometries set from an answer have no index yet.
        if (m_index.size() < m_distinct.size())
            for (quint32 i = 0; i < m_distinct.size(); ++i)
                m_index.try_emplace(keyOf(m_distinct[i]), i);
        if (!page) {
            m_pages.push_back(absent);
            return;
        }
        const auto [at, added] = m_index.try_emplace(keyOf(*page), quint32(m_distinct.size()));
        if (added)
            m_distinct.push_back(*page);
        m_pages.push_back(at->second);
    }
    // A page by the index of its geometry among distinct(); false when the
    // index names none.
    bool appendIndex(quint32 index) {
        if (index != absent && index >= m_distinct.size())
            return false;
        m_pages.push_back(index);
        return true;
    }
    // The geometries `distinct` of a worker's answer, pages to follow; false,
    // and nothing kept, when one is given twice. Told by sorting rather than
    // by the index append() keeps, whose entries take twice the geometries'
    // own memory: what the application builds from an answer stays near the
    // answer's size.
    bool setDistinct(std::vector<PdfPageGeometry> distinct) {
        std::vector<quint32> order(distinct.size());
        std::iota(order.begin(), order.end(), 0);
        const auto key = [&distinct](quint32 i) { return keyOf(distinct[i]); };
        std::sort(order.begin(), order.end(),
                  [&key](quint32 a, quint32 b) { return key(a) < key(b); });
        if (std::adjacent_find(order.begin(), order.end(), [&key](quint32 a, quint32 b) {
                return key(a) == key(b);
            }) != order.end())
            return false;
        clear();
        m_distinct = std::move(distinct);
        return true;
    }
    void reserve(size_t pages) { m_pages.reserve(pages); }
    // Absent pages up to `count` in all.
    void fillAbsent(size_t count) {
        if (m_pages.size() < count)
            m_pages.resize(count, absent);
    }
    void clear() { *this = PdfPageGeometries(); }

    size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    std::optional<PdfPageGeometry> at(size_t index) const {
        if (index >= m_pages.size() || m_pages[index] == absent)
            return std::nullopt;
        return m_distinct[m_pages[index]];
    }
    const std::vector<PdfPageGeometry> &distinct() const { return m_distinct; }
    // For each page the index of its geometry in distinct(), or `absent`.
    const std::vector<quint32> &indices() const { return m_pages; }

private:
    using Key = std::tuple<double, double, double, double, double, double, double, double, int>;
    static Key keyOf(const PdfPageGeometry &g) {
        return {g.mediaBox.x(),      g.mediaBox.y(),     g.mediaBox.width(),
                g.mediaBox.height(), g.cropBox.x(),      g.cropBox.y(),
                g.cropBox.width(),   g.cropBox.height(), g.rotation};
    }

    std::vector<PdfPageGeometry> m_distinct;
    std::map<Key, quint32> m_index;
    std::vector<quint32> m_pages;
};

} // namespace tamberlode
