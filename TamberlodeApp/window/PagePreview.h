#pragma once

#include "TamberlodeKit/review/ReviewRow.h"

#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>

namespace tamberlode {

class AppModel;
class PageCanvas;
class QueuedRefresh;

// The selected statement's pages, one under the other, with a box on every
// row that has a place on its page: selected rows are filled with the accent
// colour, and a click on a box selects its row (in its own account). Whenever
// the first selected row changes, the view scrolls to it, so that the row rests
// at the same height in the view as on its page; another account of the
// statement shows its first row until one is selected.
class PagePreview : public QScrollArea {
    Q_OBJECT

public:
    explicit PagePreview(AppModel &model, QWidget *parent = nullptr);

    // How long a new width must stay before pages are asked for at it.
    static constexpr int settleMilliseconds = 150;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void layoutPages();
    void settleWidth();
    // The row the view rests on: the first selected row, or right after a
    // switch of account, that account's first row with a page.
    std::optional<ReviewRow> restingRow() const;
    void scrollToFocusedRow();
    void select(const QUuid &rowID);
    void imageStored(const QString &key);

    AppModel &m_model;
    QueuedRefresh *m_refresh;
    QWidget *m_column;
    QList<PageCanvas *> m_canvases;
    QList<QSizeF> m_pageSizes;
    double m_width = 0;
    double m_settledWidth = 0;
    QTimer m_settle;
    bool m_shown = false;
    QUuid m_statementID;
    QUuid m_focusedRow;
    int m_accountIndex = 0;
    bool m_restOnAccountStart = false;
    QPropertyAnimation m_scroll;
};

} // namespace tamberlode
