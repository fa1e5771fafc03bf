#pragma once

#include <QScrollArea>

class QLabel;

namespace tamberlode {

struct ReviewStatement;

// Stands where the grid would be when a statement has no rows to show. The
// explanation wraps in full in a column at most `columnWidth` wide; a pane too
// short for it scrolls.
class NoRowsPane : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int columnWidth = 480;

    explicit NoRowsPane(QWidget *parent = nullptr);
    void update(const ReviewStatement &statement);
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QString symbol() const { return m_symbolName; }

private:
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_detail;
    QString m_symbolName;
};

} // namespace tamberlode
