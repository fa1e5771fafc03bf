#pragma once

#include <QKeySequence>
#include <QString>

// The keyboard shortcuts of the menu commands. Buttons carry none of their
// own; their help texts name these, in the desktop's own writing.
namespace tamberlode::MenuShortcuts {

inline const QKeySequence openStatements{Qt::CTRL | Qt::Key_O};
inline const QKeySequence closeStatement{Qt::CTRL | Qt::SHIFT | Qt::Key_W};
inline const QKeySequence exportStatement{Qt::CTRL | Qt::Key_E};
inline const QKeySequence exportAll{Qt::CTRL | Qt::SHIFT | Qt::Key_E};
inline const QKeySequence nextRowToCheck{Qt::CTRL | Qt::Key_J};
inline const QKeySequence selectLikelyRows{Qt::CTRL | Qt::SHIFT | Qt::Key_L};
inline const QKeySequence markAsChecked{Qt::CTRL | Qt::Key_K};
inline const QKeySequence reverseSign{Qt::CTRL | Qt::ALT | Qt::Key_R};
inline const QKeySequence addRowBelow{Qt::CTRL | Qt::ALT | Qt::Key_N};
inline const QKeySequence deleteRows{Qt::CTRL | Qt::Key_Backspace};
// Written out: Qt's own names for these keys differ from desktop to desktop.
inline const QKeySequence quit{Qt::CTRL | Qt::Key_Q};
inline const QKeySequence undo{Qt::CTRL | Qt::Key_Z};
inline const QKeySequence redo{Qt::CTRL | Qt::SHIFT | Qt::Key_Z};
// Redo's second shortcut, the one most Linux applications use.
inline const QKeySequence redoAlso{Qt::CTRL | Qt::Key_Y};
inline const QKeySequence help{Qt::Key_F1};
inline const QKeySequence settings{Qt::CTRL | Qt::Key_Comma};

// "Ctrl+Shift+E": how a help text names a shortcut.
inline QString text(const QKeySequence &shortcut) {
    return shortcut.toString(QKeySequence::NativeText);
}

} // namespace tamberlode::MenuShortcuts
