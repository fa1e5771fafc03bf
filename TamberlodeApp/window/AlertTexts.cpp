#include "TamberlodeApp/window/AlertTexts.h"

#include <QLabel>
#include <QMessageBox>

namespace tamberlode {

namespace {

// Wide enough that a sentence of the model wraps into a few lines, not a
// narrow column.
constexpr int informativeWidth = 340;

} // namespace

void setAlertTexts(QMessageBox &box, const QString &text, const QString &informative) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    if (auto *title = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }
    // The line below the text would otherwise read markup and open links.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(informativeWidth);
    }
}

} // namespace tamberlode

namespace tamberlode {

QMessageBox *openWarning(QWidget *window, const QString &text, const QString &informative) {
    auto *alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setStandardButtons(QMessageBox::Ok);
    setAlertTexts(*alert, text, informative);
    alert->open();
    return alert;
}

} // namespace tamberlode
