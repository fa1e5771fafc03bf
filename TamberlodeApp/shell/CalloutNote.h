#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tamberlode {

// A wrapping note of the sheets and the settings in the callout size and the
// secondary colour.
QLabel *calloutNote(const QString &text, QWidget *parent);

} // namespace tamberlode
