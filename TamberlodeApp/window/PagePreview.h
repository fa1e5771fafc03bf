#pragma once

#include "TamberlodeApp/window/PageCanvas.h"
#include "TamberlodeKit/review/ReviewAccount.h"
#include "TamberlodeKit/review/ReviewRow.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPropertyAnimation>
#include <QTimer>
#include <QUuid>

namespace tamberlode {

class AppModel;
class QueuedRefresh;

// The selected statement's pages, one under the other, with a box on every
// row that has a place on its page: selected rows are filled with the accent
// colour, and a click on a box selects its row (in its own account). Whenever
// the first selected row changes, the view scrolls to it, so that the row rests
// at the same height in the view as on its page; another account of the
// statement shows its first row until one is selected.
//
// Only the pages in view, and one either side, have a page widget, so a
// statement of any length scrolls at once; pages that leave the view are
// dropped from the queue of pages to draw, and those that come into it are
// asked for after every scroll.
class PagePreview : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PagePreview(AppModel &model, QWidget *parent = nullptr);

    // How long a new width must stay before pages are asked for at it.
    static constexpr int settleMilliseconds = 150;
    // Pages kept ready either side of those in view.
    static constexpr int pagesAround = 1;
    // How far an arrow key or a wheel notch's step scrolls, in points.
    static constexpr int singleStepPoints = 20;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void refresh();
    // Takes in the statement's pages and the rows with a box on them.
    void readStatement();
    void layoutPages();
    // How far the column is scrolled, in points.
    double scrolled() const;
    // Gives the pages in view their widgets, where they stand now.
    void placePages();
    // The rows with a box on the 0-based page, marked when selected.
    QList<PageCanvas::Row> rowsOn(int page) const;
    // Asks for the pictures of the pages in view, top first, whether or not
    // their widgets paint, and has them drawn before any other: a page whose
    // render was dropped while it was out of view is drawn when it comes back.
    void askForPagesInView();
    void settleWidth();
    // The row the view rests on: the first selected row, or right after a
    // switch of account, that account's first row with a page.
    std::optional<ReviewRow> restingRow() const;
    void scrollToFocusedRow();
    void select(const QUuid &rowID);
    void imageStored(const QString &key);

    AppModel &m_model;
    QueuedRefresh *m_refresh;
    QueuedRefresh *m_askForPages;
    QWidget *m_column;
    QList<PageCanvas *> m_canvases;
    QUuid m_pagesOf; // the statement whose pages are shown
    QList<QSizeF> m_pageSizes;
    QList<int> m_scannedPages;
    QList<ReviewAccount> m_accounts;
    // For each account, where its rows with a box stand, by page: found by
    // page when the page comes into view.
    QList<QList<qsizetype>> m_boxedRows;
    bool m_statementChanged = true;
    bool m_placesChanged = true; // m_tops and m_height are to be worked out again
    QList<double> m_tops;        // of each page at m_width
    double m_height = 0;         // of the whole column at m_width
    // Points the column moves per step of the scroll bar, whose range is an
    // int: more than one only where the column is taller than that range.
    double m_unit = 1;
    double m_range = 0; // how far the column scrolls, in points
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
