/*
 * Sets up a Qt file dialog for picking several PDFs, puts a message above its controls, and
 * changes what Open does with a selected folder. An accepted selection is stored as local file
 * URLs before the dialog closes.
 */
#include "TamberlodeApp/window/OpenPanel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace tamberlode {

// Does nothing if the dialog's layout is not a grid.
void addPanelMessage(QFileDialog &dialog, const QString &message) {
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid)
        return;
    // Move every item one row down to free the top row.
    struct Placed {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    // The position is read before takeAt, which forgets it. Taken items belong to this function
    // until addItem returns them to the grid, with an item from row 0 now in row 1.
    QList<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed.append(p);
    }
    auto *label = new QLabel(message, &dialog);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // A column span of -1 reaches to the grid's last column.
    grid->addWidget(label, 0, 0, 1, -1);
    for (const Placed &p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
}

OpenPanel::OpenPanel(QWidget *parent, const QString &message) : QFileDialog(parent) {
    // Must come before addPanelMessage, which needs the widgets and layout of Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({QStringLiteral("PDF files (*.pdf *.PDF)")});
    setWindowTitle(QStringLiteral("Open Statements"));
    addPanelMessage(*this, message);
}

void OpenPanel::accept() {
    // QFileDialog would go into a selected folder; here the folder is chosen.
    const QStringList files = selectedFiles();
    if (files.isEmpty() || !std::all_of(files.begin(), files.end(), [](const QString &file) {
            return QFileInfo::exists(file);
        })) {
        QFileDialog::accept(); // says what is missing
        return;
    }
    m_chosen.clear();
    for (const QString &file : files)
        m_chosen.append(QUrl::fromLocalFile(file));
    // Skips QFileDialog's accept, which would open a selected folder instead of closing.
    QDialog::accept();
}

} // namespace tamberlode
