/*
 * Puts the model's questions and file panels on screen as Qt dialogs and returns the answers. A
 * dialog first gets its parent from dialogParent() and then its modality from makeModal(), which
 * reads that parent, so the order matters. Questions and panels run in exec() and hold their
 * caller until closed, while the about box is only opened. File panels start in the folder
 * PanelFolder gives and go through runPanel(), which updates it after an accepted choice.
 */
#include "TamberlodeApp/window/WindowDialogs.h"

#include "Platform/Texts/ModuleTexts.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/AlertTexts.h"
#include "TamberlodeApp/window/OpenPanel.h"
#include "TamberlodeApp/window/PanelFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace tamberlode {

QWidget *WindowDialogs::dialogParent() const {
    // A minimized window still counts as visible in Qt, hence the separate test; m_window reads as
    // null once the window is destroyed.
    if (m_window && m_window->isVisible() && !m_window->isMinimized())
        return m_window;
    return QApplication::activeWindow();
}

void WindowDialogs::makeModal(QDialog &dialog) const {
    // Has to run before the dialog is shown, since Qt applies a changed modality to a visible
    // window only after it is hidden and shown again.
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

bool WindowDialogs::runPanel(QFileDialog &panel) const {
    makeModal(panel);
    if (panel.exec() != QDialog::Accepted)
        return false;
    // The folder of what was chosen, not the one the panel shows: a path
    // typed into the panel leaves the panel where it started.
    const QStringList chosen = panel.selectedFiles();
    if (!chosen.isEmpty()) {
        const QFileInfo first(chosen.constFirst());
        // Choosing the folder /data/out remembers /data/out itself; choosing the file
        // /data/out/june.csv remembers /data/out as well.
        PanelFolder::remember(panel.fileMode() == QFileDialog::Directory ? first.absoluteFilePath()
                                                                         : first.absolutePath());
    }
    return true;
}

bool WindowDialogs::ask(const Question &question) {
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton,
                    dialogParent());
    setAlertTexts(box, question.title, question.detail);
    QPushButton *action = box.addButton(question.action, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter starts out on Cancel and Escape leads there, so neither key sets off the action by
    // habit.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    makeModal(box);
    box.exec();
    return box.clickedButton() == action;
}

QList<QUrl> WindowDialogs::chooseFilesToOpen(const QString &message) {
    OpenPanel panel(dialogParent(), message);
    panel.setDirectory(PanelFolder::start());
    return runPanel(panel) ? panel.chosen() : QList<QUrl>{};
}

std::optional<QUrl> WindowDialogs::chooseSaveFile(const QString &name, const QString &extension,
                                                  const QString &message) {
    QFileDialog panel(dialogParent());
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setNameFilters({QStringLiteral("*.") + extension});
    // `extension` comes without its dot: "csv" gives the filter *.csv, and a typed "june" is
    // returned as june.csv.
    panel.setDefaultSuffix(extension);
    panel.setDirectory(PanelFolder::start());
    panel.selectFile(name);
    addPanelMessage(panel, message);
    if (!runPanel(panel) || panel.selectedUrls().isEmpty())
        return std::nullopt;
    return panel.selectedUrls().constFirst();
}

std::optional<QUrl> WindowDialogs::chooseFolder(const QString &prompt, const QString &message) {
    QFileDialog panel(dialogParent());
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::Directory);
    // Qt heeds this option only in Directory mode, which is set just above.
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setWindowTitle(QStringLiteral("Choose Export Folder"));
    panel.setLabelText(QFileDialog::Accept, prompt);
    panel.setDirectory(PanelFolder::start());
    addPanelMessage(panel, message);
    if (!runPanel(panel) || panel.selectedUrls().isEmpty())
        return std::nullopt;
    return panel.selectedUrls().constFirst();
}

AppDialogs::ClashAnswer WindowDialogs::settleClashes(const QString &message,
                                                     const QString &detail) {
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton,
                    dialogParent());
    setAlertTexts(box, message, detail);
    QPushButton *keepBoth = box.addButton(QStringLiteral("Keep Both"), QMessageBox::AcceptRole);
    QPushButton *replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(keepBoth);
    box.setEscapeButton(cancel);
    makeModal(box);
    box.exec();
    if (box.clickedButton() == keepBoth)
        return ClashAnswer::keepBoth;
    // Closing the box counts as pressing its escape button, so whatever is not one of the two
    // named buttons means cancel.
    return box.clickedButton() == replace ? ClashAnswer::replace : ClashAnswer::cancel;
}

void WindowDialogs::showAbout(const QString &credits) {
    auto *box = new QMessageBox(dialogParent());
    // open() returns while the box is still showing, so the box lives on the heap and deletes
    // itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(fillText(QStringLiteral("About %@"), {appName()}));
    box->setIconPixmap(QGuiApplication::windowIcon().pixmap(64, 64));
    setAlertTexts(*box, appName() + u' ' + QCoreApplication::applicationVersion(), credits);
    box->setStandardButtons(QMessageBox::Ok);
    makeModal(*box);
    box->open();
}

} // namespace tamberlode
