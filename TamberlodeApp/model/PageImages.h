#pragma once

#include <QObject>

namespace tamberlode {

// The page-image cache of the page preview, owned by the model.
class PageImages : public QObject {
    Q_OBJECT

public:
    explicit PageImages(QObject *parent = nullptr);
};

} // namespace tamberlode
