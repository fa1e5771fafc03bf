/*
 * Builds a centred column of symbol, title and explanation inside a scroll area, and fills it from
 * a statement. The constructor only lays out empty labels; the texts and the symbol come with the
 * first update, which chooses between a scanned statement and one without a transaction table.
 */
#include "TamberlodeApp/window/NoRowsPane.h"

#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamberlode {

// The labels start without a parent. The column's layout makes them children of the column, and
// setWidget hands the column to the scroll area, which then deletes them all.
NoRowsPane::NoRowsPane(QWidget *parent)
    : QScrollArea(parent), m_symbol(new QLabel), m_title(new QLabel), m_detail(new QLabel) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column follows the pane's width up to its maximum, so the text wraps instead of needing
    // the horizontal bar turned off above.
    setWidgetResizable(true);
    setAlignment(Qt::AlignHCenter);
    viewport()->setBackgroundRole(QPalette::Window);

    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setForegroundRole(QPalette::PlaceholderText);

    constexpr int margin = 16;
    auto *column = new QWidget;
    // The margins lie inside the column: 480 + 2 * 16 = 512 leaves 480 for the text.
    column->setMaximumWidth(columnWidth + 2 * margin);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(12);
    // This stretch and the equal one at the end centre the texts vertically, and shrink to nothing
    // in a short pane.
    layout->addStretch(1);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    // Without an alignment of its own the label takes the column's width, so
    // its height is measured at the width it gets.
    layout->addWidget(m_detail);
    layout->addStretch(1);
    setWidget(column);
}

void NoRowsPane::update(const ReviewStatement &statement) {
    const bool scanned = statement.allPagesScanned();
    const QString symbol =
        scanned ? QStringLiteral("doc.viewfinder") : QStringLiteral("tablecells");
    // The name starts empty, so the first call draws the symbol; later calls draw it again only
    // when the kind of statement changes.
    if (symbol != m_symbolName) {
        m_symbolName = symbol;
        m_symbol->setPixmap(tintedSymbol(symbol, palette().color(QPalette::PlaceholderText), 44,
                                         devicePixelRatioF()));
    }
    m_title->setText(scanned ? uiText("No text to read") : uiText("No transactions found"));
    m_detail->setText(
        scanned ? uiText("Scanned statements aren’t supported in this version. Open the PDF your "
                         "bank lets you download instead.")
                : uiText("%@ didn’t find a transaction table with dates and amounts. If this is a "
                         "statement, its layout may be one it can’t read yet.",
                         {appName()}));
}

} // namespace tamberlode
