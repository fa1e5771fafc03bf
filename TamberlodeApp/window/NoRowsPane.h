#pragma once

#include <QWidget>

class QLabel;

namespace tamberlode {

struct ReviewStatement;

// Stands where the grid would be when a statement has no rows to show.
class NoRowsPane : public QWidget {
    Q_OBJECT

public:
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
