#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QUndoStack>

#include <memory>

class QSplitter;
class QStackedWidget;

namespace tamberlode {

class AppModel;
class MainToolbar;
class QueuedRefresh;

// The application's one main window: the statement list beside the detail of
// the selected statement, the toolbar, drops of statement PDFs, the alerts of
// the model's errors and of accepting an account that doesn't balance, and
// the frame kept across launches.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Hands the model this window's undo stack, its questions and panels,
    // and the way to bring the window back. `snapshot`: the fixed layout for
    // screenshots (the list cannot be resized or hidden).
    MainWindow(AppModel &model, bool snapshot, QWidget *parent = nullptr);
    ~MainWindow() override;

    static constexpr QSize minimumFrame{1100, 680};
    static constexpr QSize firstFrame{1440, 900};
    static constexpr int listWidth = 240;

    // What the detail side shows.
    enum class Detail { emptyState, reading, selectPrompt, statement };
    static Detail detailFor(const AppModel &model);
    Detail detail() const;

    QUndoStack *undoStack() { return &m_undoStack; }
    MainToolbar &toolbar() { return *m_toolbar; }
    QMessageBox *errorAlert() const { return m_errorAlert; }
    QMessageBox *confirmAlert() const { return m_confirmAlert; }

    // A drag that can be dropped is over the window.
    bool dropTargeted() const { return m_dropTargeted; }

    // Shows the window again, restored and in front.
    void bringBack();

signals:
    void dropTargetedChanged(bool targeted);
    // The empty window's button asked for the sample statements.
    void sampleRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();
    void refreshAlerts();
    void refreshErrorAlert();
    void refreshConfirmAlert();
    QMessageBox *makeAlert();
    void setDropTargeted(bool targeted);
    void saveFrame() const;
    void restoreFrame();
    // Keeps the window, with a frame of `frame`, within `available`.
    void fitInto(const QRect &available, const QMargins &frame);
    // The window manager's frame is known once the window is on screen (on
    // X11 after its first move there): the window is then fitted again, once,
    // frame included.
    void fitFrameOnce();

    AppModel &m_model;
    QUndoStack m_undoStack;
    std::unique_ptr<MainToolbar> m_toolbar;
    QSplitter *m_split;
    QStackedWidget *m_detail;
    QPointer<QMessageBox> m_errorAlert;
    QPointer<QMessageBox> m_confirmAlert;
    QueuedRefresh *m_refresh;
    QueuedRefresh *m_refreshAlerts;
    bool m_dropTargeted = false;
    bool m_frameFitted = false;
};

} // namespace tamberlode
