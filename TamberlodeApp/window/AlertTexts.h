#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace tamberlode {

// Sets a message box's text and the line below it, both shown as written:
// they hold file names and the model's sentences, never markup or links.
void setAlertTexts(QMessageBox &box, const QString &text, const QString &informative);

// Opens a warning with an OK button over `window` (window-modal), gone once
// closed, and returns it.
QMessageBox *openWarning(QWidget *window, const QString &text, const QString &informative);

} // namespace tamberlode
