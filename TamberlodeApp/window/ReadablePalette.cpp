/*
 * Adjusts the placeholder text colour against the backgrounds it may stand on, and repeats this
 * whenever the application's palette changes. keepPaletteReadable() installs an event filter on
 * the application, and the filter's apply() compares the current palette with the result of
 * readablePalette(). Only a difference is written back.
 */
#include "TamberlodeApp/window/ReadablePalette.h"

#include "TamberlodeApp/window/Contrast.h"

#include <QApplication>
#include <QEvent>

namespace tamberlode {

namespace {

// Sets the readable palette whenever the application's changes; setting it
// changes it once more, to itself, which ends there.
class PaletteKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override {
        // A filter on the application also sees other objects' events, hence the check on the
        // receiver.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

    static void apply() {
        const QPalette current = QApplication::palette();
        const QPalette readable = readablePalette(current);
        // Setting the palette brings the same event back, so the loop ends only because
        // readablePalette() leaves its own result unchanged.
        if (readable != current)
            QApplication::setPalette(readable);
    }
};

} // namespace

QPalette readablePalette(const QPalette &palette) {
    QPalette readable = palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor window = palette.color(group, QPalette::Window);
        const QColor secondary = palette.color(group, QPalette::PlaceholderText);
        // A half-transparent colour is what it shows as on the window.
        const QColor shown = blended(window, secondary.toRgb(), secondary.alphaF());
        readable.setColor(group, QPalette::PlaceholderText,
                          shadeAgainst(shown,
                                       {window, palette.color(group, QPalette::Base),
                                        palette.color(group, QPalette::AlternateBase),
                                        palette.color(group, QPalette::Button)},
                                       4.5));
    }
    return readable;
}

// Needs the QApplication to exist, as it owns the keeper. Later calls do nothing.
void keepPaletteReadable() {
    static PaletteKeeper *keeper = nullptr;
    if (keeper)
        return;
    keeper = new PaletteKeeper(qApp);
    qApp->installEventFilter(keeper);
    // The filter reacts only to later changes, so the present palette is handled here.
    PaletteKeeper::apply();
}

} // namespace tamberlode
