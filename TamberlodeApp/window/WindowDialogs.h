#pragma once

#include "TamberlodeApp/model/AppDialogs.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace tamberlode {

// The model's questions and panels as dialogs over the main window. Each
// question waits for its answer (the model needs it to go on); the window
// stays painted and read results keep arriving meanwhile.
class WindowDialogs : public AppDialogs {
public:
    explicit WindowDialogs(QWidget *window) : m_window(window) {}

    bool ask(const Question &question) override;
    QList<QUrl> chooseFilesToOpen(const QString &message) override;
    std::optional<QUrl> chooseSaveFile(const QString &name, const QString &extension,
                                       const QString &message) override;
    std::optional<QUrl> chooseFolder(const QString &prompt, const QString &message) override;
    ClashAnswer settleClashes(const QString &message, const QString &detail) override;
    void showAbout(const QString &credits) override;

    // What a dialog sits on: the main window while it is on screen (the
    // dialog then blocks only that window), else the active window, else
    // none (the dialog then blocks the whole application).
    QWidget *dialogParent() const;

private:
    // Makes `dialog` modal to what it sits on.
    void makeModal(QDialog &dialog) const;
    // Runs a file panel modally; true when it was accepted, and then the
    // next panel starts in the folder chosen (a folder panel) or in the
    // folder of the file chosen.
    bool runPanel(QFileDialog &panel) const;

    QPointer<QWidget> m_window;
};

} // namespace tamberlode
