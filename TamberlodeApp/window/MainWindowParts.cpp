#include "TamberlodeApp/window/MainWindowParts.h"

#include <QWidget>

// The statement list, the empty state, the reading pane and the statement
// view are not written yet: each place holds an empty view until its view
// replaces it here.
namespace tamberlode::MainWindowParts {

QWidget *statementList(AppModel &, QWidget *parent) {
    return new QWidget(parent);
}

QWidget *emptyState(AppModel &, MainWindow &, QWidget *parent) {
    return new QWidget(parent);
}

QWidget *readingPane(AppModel &, QWidget *parent) {
    return new QWidget(parent);
}

QWidget *statementView(AppModel &, QWidget *parent) {
    return new QWidget(parent);
}

} // namespace tamberlode::MainWindowParts
