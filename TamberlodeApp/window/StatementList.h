#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QListView;
class QMenu;
class QPushButton;

namespace tamberlode {

class AppModel;
class QueuedRefresh;
class StatementListModel;

// The sidebar: "Statements", one line per open statement with its status,
// one per file being read, and "Open Statements…" at the bottom. Its
// selection is the model's selected statement.
class StatementList : public QWidget {
    Q_OBJECT

public:
    explicit StatementList(AppModel *model, QWidget *parent = nullptr);

    QListView *view() const { return m_view; }
    StatementListModel *lines() const { return m_lines; }
    // "Close Statement" for the line at `index`; none for a file being read.
    std::unique_ptr<QMenu> contextMenu(const QModelIndex &index);

private:
    void refresh();
    void selectionEdited();

    QPointer<AppModel> m_model;
    StatementListModel *m_lines;
    QListView *m_view;
    QPushButton *m_open;
    QueuedRefresh *m_refresh;
    bool m_applying = false;
};

} // namespace tamberlode
