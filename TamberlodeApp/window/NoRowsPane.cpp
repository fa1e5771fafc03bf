#include "TamberlodeApp/window/NoRowsPane.h"

#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamberlode {

NoRowsPane::NoRowsPane(QWidget *parent)
    : QWidget(parent), m_symbol(new QLabel(this)), m_title(new QLabel(this)),
      m_detail(new QLabel(this)) {
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setMaximumWidth(480);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_detail, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void NoRowsPane::update(const ReviewStatement &statement) {
    const bool scanned = statement.allPagesScanned();
    const QString symbol =
        scanned ? QStringLiteral("doc.viewfinder") : QStringLiteral("tablecells");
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
