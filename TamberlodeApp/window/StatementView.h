#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QSplitter;
class QStackedWidget;

namespace tamberlode {

class AppModel;
class BalanceBanner;
class DateOrderBanner;
class NoRowsPane;
class NotesBanner;
class PagePreview;
class QueuedRefresh;
class RowTable;
class ScannedBanner;
class StatementHeader;
class YearBanner;

// The selected statement: its header, the banners about it and its current
// account, and the row grid beside the page preview (or a pane saying why
// there are no rows). Every part is made once and brought up to date after
// each model change.
class StatementView : public QWidget {
    Q_OBJECT

public:
    explicit StatementView(AppModel *model, QWidget *parent = nullptr);

    PagePreview *preview() const { return m_preview; }

    StatementHeader *header() const { return m_header; }
    BalanceBanner *balanceBanner() const { return m_balance; }
    ScannedBanner *scannedBanner() const { return m_scanned; }
    YearBanner *yearBanner() const { return m_year; }
    DateOrderBanner *dateOrderBanner() const { return m_dateOrder; }
    NotesBanner *notesBanner() const { return m_notes; }
    RowTable *rowTable() const { return m_table; }
    NoRowsPane *noRowsPane() const { return m_noRows; }
    bool showsGrid() const;
    // Brings the pane up to date now instead of on the next turn.
    void flush();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fitPreview();

    QPointer<AppModel> m_model;
    QueuedRefresh *m_refresh;
    StatementHeader *m_header;
    BalanceBanner *m_balance;
    ScannedBanner *m_scanned;
    YearBanner *m_year;
    DateOrderBanner *m_dateOrder;
    NotesBanner *m_notes;
    QStackedWidget *m_body;
    NoRowsPane *m_noRows;
    QSplitter *m_split;
    RowTable *m_table;
    PagePreview *m_preview;
    bool m_suggestionsOn = false;
    QUuid m_shownStatement;
};

} // namespace tamberlode
