/*
 * Builds the pane for the selected statement once, then rewrites its parts from the model in
 * refresh(). Model signals only ask m_refresh for an update, and flush() is the way to have it at
 * once. A refresh takes the selected statement and current account, feeds the header, sets each
 * banner's presence before its content, picks the grid or the no-rows pane, and ends by sizing the
 * preview. Resizing repeats only that last step, with the suggestion state kept from the latest
 * refresh.
 */
#include "TamberlodeApp/window/StatementView.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/BalanceBanner.h"
#include "TamberlodeApp/window/BannerPresence.h"
#include "TamberlodeApp/window/DateOrderBanner.h"
#include "TamberlodeApp/window/HeaderTexts.h"
#include "TamberlodeApp/window/NoRowsPane.h"
#include "TamberlodeApp/window/NotesBanner.h"
#include "TamberlodeApp/window/PagePreview.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/ScannedBanner.h"
#include "TamberlodeApp/window/StatementHeader.h"
#include "TamberlodeApp/window/YearBanner.h"

#include <QFrame>
#include <QSplitter>
#include <QStackedWidget>
#include <QUuid>
#include <QVBoxLayout>

#include <array>

namespace tamberlode {

StatementView::StatementView(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_refresh(new QueuedRefresh(this, [this] { refresh(); })),
      m_header(new StatementHeader(model, this)), m_balance(new BalanceBanner(model, this)),
      m_scanned(new ScannedBanner(this)), m_year(new YearBanner(model, this)),
      m_dateOrder(new DateOrderBanner(model, this)), m_notes(new NotesBanner(this)),
      m_body(new QStackedWidget(this)), m_noRows(new NoRowsPane(m_body)),
      m_split(new QSplitter(Qt::Horizontal, m_body)), m_table(new RowTable(model, m_split)),
      m_preview(new PagePreview(*model, m_split)) {
    setMinimumSize(600, 420);
    auto *banners = new QVBoxLayout;
    banners->setContentsMargins(16, 0, 16, 10);
    banners->setSpacing(8);
    for (QWidget *banner :
         std::initializer_list<QWidget *>{m_balance, m_scanned, m_year, m_dateOrder, m_notes})
        banners->addWidget(banner);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    // The order here fixes the indices that the stretch factors use: 0 is the table, which takes
    // extra width, and 1 the preview, which takes none.
    m_split->addWidget(m_table);
    m_split->addWidget(m_preview);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    m_body->addWidget(m_noRows);
    m_body->addWidget(m_split);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(banners);
    layout->addWidget(divider);
    layout->addWidget(m_body, 1);

    if (m_model) {
        // One loop can connect them all because the signals share a signature; a signal with other
        // parameters would not fit this list.
        for (auto signal : {&AppModel::statementsChanged, &AppModel::selectedIDChanged,
                            &AppModel::accountIndexChanged, &AppModel::onlyToCheckChanged,
                            &AppModel::suggestCategoriesChanged, &AppModel::aiStatusChanged})
            connect(m_model, signal, m_refresh, &QueuedRefresh::request);
    }
    refresh();
}

// Answers from the stack, so it tells what the latest refresh chose, not what a pending one will.
bool StatementView::showsGrid() const {
    return m_body->currentWidget() == m_split;
}

void StatementView::flush() {
    m_refresh->flush();
}

void StatementView::refresh() {
    const std::optional<ReviewStatement> statement =
        m_model ? m_model->selected() : std::optional<ReviewStatement>();
    // With no model or nothing selected, the parts keep their last content; past this point
    // m_model is known to be set.
    if (!statement)
        return;
    const std::optional<ReviewAccount> account = m_model->account();
    // Points into the local `account`, so it holds only during this call.
    const ReviewAccount *current = account ? &*account : nullptr;
    // Once per change: the suspects behind the banner and the header's button.
    const qsizetype suspectRows = current ? current->suspects().size() : 0;

    m_header->update(*statement, current, suspectRows);
    // Another statement brings its banners in afresh.
    const std::array<Notice *, 5> banners{m_balance, m_scanned, m_year, m_dateOrder, m_notes};
    // A banner present for both statements would otherwise be told true twice in a row and be
    // given no change to act on.
    if (statement->id != m_shownStatement) {
        m_shownStatement = statement->id;
        for (Notice *banner : banners)
            banner->setPresent(false);
    }
    const BannerPresence present = BannerPresence::of(*statement, current);
    m_balance->setPresent(present.balance);
    // The dereference relies on balance being reported only when there is a current account.
    if (present.balance)
        m_balance->update(*current, suspectRows);
    m_scanned->setPresent(present.scanned);
    if (present.scanned)
        m_scanned->update(*statement);
    m_year->setPresent(present.year);
    if (present.year)
        m_year->update(*statement);
    m_dateOrder->setPresent(present.dateOrder);
    if (present.dateOrder)
        m_dateOrder->update(*statement);
    m_notes->setPresent(present.notes);
    if (present.notes)
        m_notes->update(bannerNotes(*statement, current));

    const bool noRows = statement->allPagesScanned() || statement->rowCount() == 0;
    if (noRows)
        m_noRows->update(*statement);
    m_body->setCurrentWidget(noRows ? static_cast<QWidget *>(m_noRows) : m_split);
    // Kept for resizeEvent, which refits the preview without asking the model.
    m_suggestionsOn = m_model->suggestCategories() && m_model->aiStatus().isAvailable();
    fitPreview();
}

void StatementView::fitPreview() {
    // The preview's width follows the pane; the grid takes the rest, whatever
    // an earlier width or a drag of the divider left in the splitter.
    const int preview = previewWidth(width(), m_suggestionsOn);
    m_preview->setFixedWidth(preview);
    // With a splitter 1000 wide, its 1-pixel handle and a preview of 300, the table gets 699.
    m_split->setSizes({m_split->width() - m_split->handleWidth() - preview, preview});
}

void StatementView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitPreview();
}

} // namespace tamberlode
