#pragma once

#include "ZuzaZereZaz/MoreAppsList.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tamberlode {

// The maker's other apps as one grouped section: a row per app, the link to
// all of them when the app is sold directly, and a footer. It refreshes its
// list each time it is shown.
class MoreAppsListView : public QWidget {
    Q_OBJECT

public:
    // Over a list of its own, with the standard loader and this process's
    // shared result.
    explicit MoreAppsListView(const MoreAppsConfig &config, QWidget *parent = nullptr);
    // Over a list the caller holds.
    explicit MoreAppsListView(MoreAppsList *list, QWidget *parent = nullptr);

    MoreAppsList *list() const { return list_; }
    // Opens the links of the rows; the desktop's browser by default.
    void setUrlOpener(std::function<void(const QUrl &)> open) { open_ = std::move(open); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void scheduleRebuild();

    MoreAppsList *list_;
    std::function<void(const QUrl &)> open_;
    QWidget *section_;
    QVBoxLayout *rows_;
    QLabel *footer_;
    bool rebuildPending_ = false;
};

} // namespace tamberlode
