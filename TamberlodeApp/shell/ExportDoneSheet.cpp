/*
 * Builds the sheet that reports a finished export and answers its two buttons. The constructor
 * takes the sentences from ExportDoneContent and lays them out once; nothing is refreshed later,
 * and the summary is kept for showInFolder and the accessor. "Done" just rejects the dialog, while
 * "Show in Folder" closes it first and then asks the desktop to reveal the export.
 */
#include "TamberlodeApp/shell/ExportDoneSheet.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/shell/CalloutNote.h"
#include "TamberlodeApp/shell/ExportDoneContent.h"
#include "TamberlodeApp/shell/TextColor.h"
#include "TamberlodeApp/window/AlertTexts.h"
#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

// Plain text keeps a file name with markup in it, such as "<b>", from being read as rich text. An
// empty text hides its label, and since a layout gives hidden widgets no room, a note that does
// not apply leaves no gap.
QLabel *wrapped(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

ExportDoneSheet::ExportDoneSheet(const ExportSummary &summary, QWidget *parent)
    : QDialog(parent), m_summary(summary), m_done(new QPushButton(uiText("Done"), this)),
      m_show(new QPushButton(uiText("Show in Folder"), this)) {
    setObjectName(QStringLiteral("ExportDoneSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(uiText("Exported"));
    setFixedWidth(460);
    const ExportDoneContent content = ExportDoneContent::of(summary);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);

    const QColor green = color(StatusColor::green, palette());
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(
        tintedSymbol(QStringLiteral("checkmark.circle.fill"), green, 22, devicePixelRatioF()));
    heading->addWidget(icon);
    auto *title = new QLabel(uiText("Exported"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    setTextColor(title, StatusColor::green);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    auto *summaryLine = wrapped(content.summary, this);
    summaryLine->setObjectName(QStringLiteral("summary"));
    column->addWidget(summaryLine);
    auto *zero = wrapped(content.zeroNote, this);
    zero->setObjectName(QStringLiteral("zeroNote"));
    zero->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(zero);
    auto *skipped = wrapped(content.skippedNote, this);
    skipped->setObjectName(QStringLiteral("skippedNote"));
    setTextColor(skipped, StatusColor::orange);
    column->addWidget(skipped);
    auto *disclaimer = calloutNote(content.disclaimer, this);
    disclaimer->setObjectName(QStringLiteral("disclaimer"));
    column->addWidget(disclaimer);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Buttons in a dialog are auto-default, so "Done" would answer Return while it has the focus.
    // Without that, Return stays with "Show in Folder".
    m_done->setAutoDefault(false);
    m_show->setDefault(true);
    buttons->addWidget(m_done);
    buttons->addWidget(m_show);
    column->addLayout(buttons);

    connect(m_done, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_show, &QPushButton::clicked, this, &ExportDoneSheet::showInFolder);
}

void ExportDoneSheet::showInFolder() {
    const QString path = m_summary.location.toLocalFile();
    // A single file's location is the file itself, so the warning names its folder:
    // "/home/a/x.csv" gives "/home/a". Otherwise the location is already the folder.
    const QString folder = m_summary.files == 1 ? QFileInfo(path).absolutePath() : path;
    // Read before accept(), and captured instead of `this`: the callback then does not depend on
    // the sheet, which may be gone when the answer comes.
    QWidget *window = parentWidget();
    accept();
    Desktop::reveal(path, window, [window, folder](bool shown) {
        if (shown)
            return;
        // Neither a file manager nor an opener showed it: say where the export is.
        openWarning(window, uiText("Couldn’t Show the Folder"),
                    uiText("No file manager could open it. Your export is in “%@”.", {folder}));
    });
}

} // namespace tamberlode
