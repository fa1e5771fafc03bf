#pragma once

class QWidget;

namespace tamberlode {

class AppModel;
class MainWindow;

// The views that fill the main window: the statement list on the left, and
// on the right the empty state, the files being read, or the selected
// statement. Each is made once and follows the model by itself.
namespace MainWindowParts {

QWidget *statementList(AppModel &model, QWidget *parent);
// Shows the drop outline while `window.dropTargeted()`.
QWidget *emptyState(AppModel &model, MainWindow &window, QWidget *parent);
QWidget *readingPane(AppModel &model, QWidget *parent);
QWidget *statementView(AppModel &model, QWidget *parent);

} // namespace MainWindowParts

} // namespace tamberlode
