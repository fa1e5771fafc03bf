/*
 * Lays out the start page as one centred column of symbol, title, introduction, buttons and notes,
 * and paints a dashed outline around it. The open button calls the model directly, while the
 * sample button only emits sampleRequested for others to act on. setTargeted records whether a
 * drag is over the window, and the repaint it triggers picks its colour through outlineColor.
 */
#include "TamberlodeApp/window/EmptyStateView.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

constexpr int textWidth = 580;

// Secondary text wrapped at `width`, or as wide as it is when shorter, so
// that a short line stays centred with its symbol.
QLabel *wrappedText(const QString &text, int width, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Fixed before the height is worked out below, which depends on this width. At a limit of 580,
    // a text 300 pixels wide gets 304 and one of 900 gets 580.
    label->setFixedWidth(std::min(width, label->fontMetrics().horizontalAdvance(text) + 4));
    // Centred in the column, the label is not asked for its height at its
    // width; it says so itself.
    label->setMinimumHeight(label->heightForWidth(label->width()));
    return label;
}

// One of the notes under the buttons: a symbol and a line of text.
QWidget *noteLine(const QString &symbol, const QString &text, QWidget *parent) {
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(line);
    // The symbol is as tall as a line of text, so that, aligned to the top, it sits beside the
    // first line when the note wraps.
    const int size = line->fontMetrics().height();
    icon->setPixmap(tintedSymbol(symbol, line->palette().color(QPalette::PlaceholderText), size,
                                 line->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    // Leaves room for the symbol and the spacing, so that the whole note fits in textWidth: with a
    // font height of 16, the text gets 580 - 16 - 6 = 558 pixels.
    QLabel *label = wrappedText(text, textWidth - size - 6, line);
    // Equal stretches on both sides keep the symbol and its text together in the middle.
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addWidget(label);
    layout->addStretch(1);
    line->setAccessibleName(text);
    return line;
}

} // namespace

EmptyStateView::EmptyStateView(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_openButton(new QPushButton(uiText("Open Statements…"), this)),
      m_sampleButton(new QPushButton(uiText("Try a Sample Statement"), this)) {
    auto *symbol = new QLabel(this);
    symbol->setPixmap(tintedSymbol(QStringLiteral("tablecells.badge.ellipsis"),
                                   palette().color(QPalette::Highlight), 54, devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(uiText("Drop statement PDFs here"), this);
    QFont titleFont = title->font();
    // Scaled from the label's own font, so the title follows the font size in use instead of a
    // fixed one.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.7);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    QLabel *intro = wrappedText(
        uiText("%@ reads the transactions from bank and card statement PDFs, checks them against "
               "the statement’s own balances, and lets you check every row next to the page "
               "before you export CSV, QuickBooks, Xero or OFX files.",
               {appName()}),
        textWidth, this);
    // Centres the wrapped lines inside the label; the layout's alignment further down centres the
    // label itself.
    intro->setAlignment(Qt::AlignCenter);

    // Lets Return press this button while it has focus, whether or not it sits in a dialog.
    m_openButton->setDefault(true);
    m_openButton->setAutoDefault(true);
    for (QPushButton *button : {m_openButton, m_sampleButton})
        button->setMinimumHeight(button->sizeHint().height() + 8);
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        // m_model is a QPointer, so a click after the model is gone does nothing.
        if (m_model)
            m_model->showOpenPanel();
    });
    connect(m_sampleButton, &QPushButton::clicked, this, &EmptyStateView::sampleRequested);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_sampleButton);
    buttons->addStretch(1);

    auto *notes = new QVBoxLayout;
    notes->setSpacing(6);
    notes->addWidget(noteLine(QStringLiteral("lock.shield"),
                              uiText("Statements never leave this computer."), this));
    notes->addWidget(noteLine(QStringLiteral("doc.text"),
                              uiText("Works with PDFs that have text (the ones you download from "
                                     "your bank). Scanned paper statements aren’t supported yet."),
                              this));
    notes->addWidget(noteLine(
        QStringLiteral("checkmark.circle"),
        uiText("%@ converts what your statement says. Check the result before you import it.",
               {appName()}),
        this));

    auto *layout = new QVBoxLayout(this);
    // The outline is painted 25 pixels in from the edge, so margins of 40 keep the content 15
    // pixels inside it. Change the two together.
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(18);
    // With its twin at the end, this stretch takes up the spare height and centres the column.
    layout->addStretch(1);
    layout->addWidget(symbol);
    layout->addWidget(title);
    layout->addWidget(intro, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addLayout(notes);
    layout->addStretch(1);
}

void EmptyStateView::setTargeted(bool targeted) {
    // Repeated calls with the same state, as while a drag moves about, cause no repaint.
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    update();
}

QColor EmptyStateView::outlineColor() const {
    if (m_targeted)
        return palette().color(QPalette::Highlight);
    QColor faint = palette().color(QPalette::PlaceholderText);
    faint.setAlphaF(0.35);
    return faint;
}

void EmptyStateView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn inside its edge: a 2-pixel line centred one pixel in.
    const QRectF outline = QRectF(rect()).adjusted(25, 25, -25, -25);
    QPen pen(outlineColor(), 2);
    pen.setDashPattern({4, 3}); // 8 drawn, 6 apart, in line widths
    painter.setPen(pen);
    painter.drawRoundedRect(outline, 18, 18);
}

} // namespace tamberlode
