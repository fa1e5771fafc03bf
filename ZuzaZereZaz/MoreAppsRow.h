#pragma once

#include "ZuzaZereZaz/MoreAppsEntry.h"

#include <QAbstractButton>

namespace tamberlode {

// One row of the more-apps list: an icon tile, a title and an optional
// detail, and the outward arrow. The whole row is one button, and one link
// for accessibility.
class MoreAppsRow : public QAbstractButton {
    Q_OBJECT

public:
    // An app's row, in the given language; it opens `url`.
    MoreAppsRow(const MoreAppsEntry &app, const QString &language, QUrl url,
                QWidget *parent = nullptr);
    MoreAppsRow(const QString &symbol, const QColor &tint, const QString &title,
                const QString &detail, QUrl url, QWidget *parent = nullptr);

    const QUrl &url() const { return url_; }

    // The colour of a tint name, exact in case; blue for any other name.
    static QColor tintColor(const QString &name);
    // What a screen reader says for an app's row: where its link opens.
    static QString accessibleLabel(const MoreAppsEntry &app, const QString &language);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter open the row, as Space does: it reads as a link.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QUrl url_;
};

} // namespace tamberlode
