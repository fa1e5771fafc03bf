#pragma once

#include "TamberlodeApp/window/StatusColor.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tamberlode {

// A banner of the statement pane: a symbol, a title and a detail on a lightly
// tinted background, with room for controls beside or below the texts. The
// pane creates each banner once and tells it when it comes and goes; what the
// user typed or opened in it lasts while it stays.
class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(StatusColor color, const QString &symbol, QWidget *parent);

    void setContent(const QString &title, const QString &detail);
    void setColor(StatusColor color, const QString &symbol);
    // Shows or hides the banner; coming back resets its own state.
    void setPresent(bool present);
    bool present() const { return m_present; }

    QString title() const;
    QString detail() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    // The banner's tinted ground under its texts, on `palette`'s window.
    QColor ground(const QPalette &palette) const;

protected:
    // Called when the banner comes into the pane.
    virtual void becamePresent() {}
    // Controls to the right of the texts, and lines under them.
    QBoxLayout *side() const { return m_side; }
    QVBoxLayout *texts() const { return m_texts; }
    void setBordered(bool bordered) {
        m_bordered = bordered;
        updateColors();
    }

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double tint() const { return m_bordered ? bannerTint : 0.1; }
    // The symbol in the status colour, and the secondary text readable on the tint.
    void updateColors();

    StatusColor m_color;
    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
    QVBoxLayout *m_texts;
    QBoxLayout *m_side;
    bool m_present = false;
    bool m_bordered = false;
};

} // namespace tamberlode
