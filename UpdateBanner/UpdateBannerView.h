#pragma once

#include "UpdateBanner/UpdateBanner.h"
#include "UpdateBanner/UpdateNotesPopover.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QPushButton;

namespace tamberlode {

// The thin update bar: a download icon, a one-line message that shortens as
// the bar narrows, and one button for each action of the offer. It reads the
// banner's offer and only ever resolves it.
class UpdateBannerView : public QWidget {
    Q_OBJECT

public:
    explicit UpdateBannerView(UpdateBanner *banner, QWidget *parent = nullptr);

    void choose(UpdateBannerChoice choice);
    void showNotesOrOpenUrl();
    QString installLabel() const;
    UpdateNotesPopover *notesPopover() const { return popover_; }

    // Which form of the message the bar shows: 0 (widest: name, version and
    // the version in use), 1 (name and version) or 2 ("Version …").
    int messageForm() const { return form_; }
    // Opens a release-notes address in the browser; only https addresses.
    static bool openNotesUrl(const QUrl &url);
    // The look of the bar's and the popover's link buttons.
    static void styleAsLink(QPushButton *button);

    // Ctrl+Alt+Shift and the key: the bar's shortcuts stay clear of the menus'.
    static QKeySequence shortcut(Qt::Key key);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void addButton(UpdateBannerAction action, const UpdateBanner::Offer &offer);
    void fitMessage();

    UpdateBanner *banner_;
    QLabel *icon_;
    QHBoxLayout *buttons_;
    QLabel *primary_;
    QLabel *secondary_;
    QPointer<UpdateNotesPopover> popover_;
    int form_ = 0;
};

} // namespace tamberlode
