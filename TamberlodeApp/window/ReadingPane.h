#pragma once

#include <QWidget>

namespace tamberlode {

// Shown while the first statements are being read.
class ReadingPane : public QWidget {
    Q_OBJECT

public:
    explicit ReadingPane(QWidget *parent = nullptr);
};

} // namespace tamberlode
