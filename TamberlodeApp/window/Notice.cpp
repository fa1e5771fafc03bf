#include "TamberlodeApp/window/Notice.h"

#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tamberlode {

Notice::Notice(StatusColor color, const QString &symbol, QWidget *parent)
    : QWidget(parent), m_color(color), m_symbol(symbol), m_icon(new QLabel(this)),
      m_title(new QLabel(this)), m_detail(new QLabel(this)), m_texts(new QVBoxLayout),
      m_side(new QHBoxLayout) {
    QFont bold = m_title->font();
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_icon->setFixedWidth(24);
    m_icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_texts->setSpacing(2);
    m_texts->addWidget(m_title);
    m_texts->addWidget(m_detail);
    m_side->setSpacing(8);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addLayout(m_texts, 1);
    layout->addLayout(m_side);
    updateColors();
    hide();
}

void Notice::setContent(const QString &title, const QString &detail) {
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    // One element for assistive technology, read as title then detail.
    setAccessibleName(title);
    setAccessibleDescription(detail);
}

void Notice::setColor(StatusColor color, const QString &symbol) {
    if (color == m_color && symbol == m_symbol)
        return;
    m_color = color;
    m_symbol = symbol;
    updateColors();
    update();
}

void Notice::setPresent(bool present) {
    if (present && !m_present)
        becamePresent();
    m_present = present;
    setVisible(present);
}

QString Notice::title() const {
    return m_title->text();
}

QString Notice::detail() const {
    return m_detail->text();
}

QColor Notice::ground(const QPalette &palette) const {
    return blended(palette.color(QPalette::Window), color(m_color, palette), tint());
}

void Notice::updateColors() {
    const int size = QFontMetrics(m_title->font()).height() + 4;
    m_icon->setPixmap(tintedSymbol(m_symbol, color(m_color, palette()), size, devicePixelRatioF()));
    // The secondary text (details, arithmetic, notes) is made readable on the
    // window; the tint darkens or lightens the ground under it, so it is
    // shaded again for the banner, from the colour the banner would inherit.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    // Only this role is the banner's own: the others follow the window's.
    QPalette own;
    own.setColor(QPalette::PlaceholderText,
                 shadeAgainst(inherited.color(QPalette::PlaceholderText),
                              {ground(inherited), inherited.color(QPalette::Window)}, 4.5));
    setPalette(own);
}

void Notice::changeEvent(QEvent *event) {
    // Setting the shaded colour changes the palette once more, to itself.
    if (event->type() == QEvent::PaletteChange)
        updateColors();
    QWidget::changeEvent(event);
}

void Notice::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color(m_color, palette());
    fill.setAlphaF(tint());
    QColor border = color(m_color, palette());
    border.setAlphaF(0.45);
    painter.setPen(m_bordered ? QPen(border, 1) : Qt::NoPen);
    painter.setBrush(fill);
    const qreal radius = m_bordered ? 10 : 8;
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace tamberlode
