#pragma once

#include <QMainWindow>
#include <QUndoStack>

class QSplitter;
class QStackedWidget;

namespace tamberlode {

// The application's one main window: the statement list beside the detail of
// the selected statement, its toolbar, and the frame kept across launches.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `snapshot`: the fixed layout for screenshots (the list cannot be
    // resized or hidden).
    explicit MainWindow(bool snapshot, QWidget *parent = nullptr);
    ~MainWindow() override;

    static constexpr QSize minimumFrame{1100, 680};
    static constexpr QSize firstFrame{1440, 900};
    static constexpr int listWidth = 240;

    // Edits of the statements register here; the Edit menu undoes them.
    QUndoStack *undoStack() { return &m_undoStack; }

    // Shows the window again, restored and in front.
    void bringBack();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void saveFrame() const;

    QUndoStack m_undoStack;
    QSplitter *m_split;
    QWidget *m_list;
    QStackedWidget *m_detail;
};

} // namespace tamberlode
