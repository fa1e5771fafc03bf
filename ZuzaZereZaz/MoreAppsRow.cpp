/*
 * Presents one link as a button with an icon tile, a bold title, an optional detail and a link
 * glyph. The constructor for an app entry reduces it to texts and a tint, delegates to the general
 * constructor, then replaces the accessible name with one that tells where the link opens. The
 * labels let the mouse through, so the whole surface acts as one button, and RowAccessible shows
 * assistive tools a single link.
 */
#include "ZuzaZereZaz/MoreAppsRow.h"

#include "ZuzaZereZaz/MoreAppsIcons.h"
#include "ZuzaZereZaz/MoreAppsStrings.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace tamberlode {

namespace {

// The row speaks as one link: its label and hint, none of its parts.
class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget *row) : QAccessibleWidget(row, QAccessible::Link) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }
    // Count, access and search have to agree that there are no children, or a screen reader could
    // still reach the labels one by one.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override {
        // Goes through click(), so assistive tools cause the same clicked signal as the mouse. The
        // cast holds because rowAccessible() creates this interface for MoreAppsRow objects only.
        if (action == pressAction())
            static_cast<QAbstractButton *>(widget())->click();
    }
};

QAccessibleInterface *rowAccessible(const QString &className, QObject *object) {
    // Qt asks with each class name up an object's hierarchy, so subclasses of MoreAppsRow are
    // served too. A null answer leaves the object to other factories.
    if (className == QLatin1StringView(MoreAppsRow::staticMetaObject.className()))
        return new RowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

QLabel *label(const QString &text, qreal sizeChange, bool bold, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() + sizeChange);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    // App names and details come from the feed; as plain text, any tags in them are shown
    // literally and not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *picture(const QPixmap &pixmap, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    // Sized in device-independent units: a pixmap 72 pixels wide with a ratio of 2 takes 36 in the
    // layout.
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

MoreAppsRow::MoreAppsRow(const MoreAppsEntry &app, const QString &language, QUrl url,
                         QWidget *parent)
    : MoreAppsRow(app.symbol, tintColor(app.tint), app.localizedName(language),
                  app.localizedDetail(language), std::move(url), parent) {
    // Set after the delegated constructor, which has used the bare title as the name. The detail
    // becomes the description because its label is hidden from assistive tools.
    setAccessibleName(accessibleLabel(app, language));
    setAccessibleDescription(app.localizedDetail(language));
}

MoreAppsRow::MoreAppsRow(const QString &symbol, const QColor &tint, const QString &title,
                         const QString &detail, QUrl url, QWidget *parent)
    : QAbstractButton(parent), url_(std::move(url)) {
    // The initialiser of a static runs once per process, so the factory is installed with the
    // first row and not again for later ones.
    static const bool accessibleInstalled = (QAccessible::installFactory(rowAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    const qreal ratio = devicePixelRatioF();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(picture(MoreAppsIcons::tile(symbol, tint, ratio), this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, 0, true, this));
    // An empty detail gets no label, so the title stands alone without a blank line under it.
    if (!detail.isEmpty()) {
        QLabel *secondary = label(detail, -1, false, this);
        secondary->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(secondary);
    }
    // The stretch gives the texts all the spare width and so pushes the glyph to the far edge.
    layout->addLayout(texts, 1);
    const QColor accent = palette().color(QPalette::Highlight);
    layout->addWidget(
        picture(MoreAppsIcons::glyph("arrow.up.forward.app", accent, 16, ratio), this));
}

void MoreAppsRow::keyPressEvent(QKeyEvent *event) {
    // Lets a plain Return follow the link. Return with Shift or Ctrl held, and keys such as Space,
    // are left to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QColor MoreAppsRow::tintColor(const QString &name) {
    static const QHash<QString, QColor> colors{
        {"red", QColor(0xFF, 0x3B, 0x30)},    {"orange", QColor(0xFF, 0x95, 0x00)},
        {"yellow", QColor(0xFF, 0xCC, 0x00)}, {"green", QColor(0x34, 0xC7, 0x59)},
        {"mint", QColor(0x00, 0xC7, 0xBE)},   {"teal", QColor(0x30, 0xB0, 0xC7)},
        {"cyan", QColor(0x32, 0xAD, 0xE6)},   {"indigo", QColor(0x58, 0x56, 0xD6)},
        {"purple", QColor(0xAF, 0x52, 0xDE)}, {"pink", QColor(0xFF, 0x2D, 0x55)},
        {"brown", QColor(0xA2, 0x84, 0x5E)},  {"gray", QColor(0x8E, 0x8E, 0x93)},
    };
    // An unknown name gets this blue, and so does "blue" itself, which has no entry in the table.
    return colors.value(name, QColor(0x00, 0x7A, 0xFF));
}

QString MoreAppsRow::accessibleLabel(const MoreAppsEntry &app, const QString &language) {
    const QString name = app.localizedName(language);
    if (app.isAppStoreLink())
        return MoreAppsStrings::opensInAppStore(name);
    if (app.isMakerSiteLink())
        return MoreAppsStrings::opensOnSite(name);
    return MoreAppsStrings::opensInBrowser(name);
}

void MoreAppsRow::paintEvent(QPaintEvent *) {
    // The row paints before its child labels, so the press tint and the focus frame lie beneath
    // the icon and the texts.
    QPainter painter(this);
    if (isDown()) {
        QColor pressed = palette().color(QPalette::Highlight);
        pressed.setAlphaF(0.15f);
        painter.fillRect(rect(), pressed);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace tamberlode
