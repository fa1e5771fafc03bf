#pragma once

#include <QFileDialog>
#include <QList>
#include <QUrl>

namespace tamberlode {

// The panel that opens statements: several PDFs and folders at once. Qt's
// own file dialog, since a desktop's native one cannot return files and
// folders together; Open on a selected folder chooses it instead of going
// into it (a double click still goes in).
class OpenPanel : public QFileDialog {
    Q_OBJECT

public:
    OpenPanel(QWidget *parent, const QString &message);

    // What Open chose; empty until then.
    const QList<QUrl> &chosen() const { return m_chosen; }

    void accept() override;

private:
    QList<QUrl> m_chosen;
};

// Shows `message` above the controls of a Qt file dialog, which has no place
// of its own for one.
void addPanelMessage(QFileDialog &dialog, const QString &message);

} // namespace tamberlode
