/*
 * Builds the main window and keeps it in step with AppModel. Changes in the model arrive through
 * two queued refreshes: one sets the title, toolbar and detail page, the other opens, updates or
 * closes the two alerts. User actions go the other way, as calls on the model from drops and alert
 * buttons. The window also stores its frame when it closes and fits it to the screen when it opens
 * again.
 */
#include "TamberlodeApp/window/MainWindow.h"

#include "Platform/ScreenPlacement.h"
#include "Platform/Texts/ModuleTexts.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/AlertTexts.h"
#include "TamberlodeApp/window/EmptyStateView.h"
#include "TamberlodeApp/window/MainToolbar.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/ReadingPane.h"
#include "TamberlodeApp/window/StatementList.h"
#include "TamberlodeApp/window/StatementView.h"
#include "TamberlodeApp/window/WindowDialogs.h"
#include "UpdateBanner/UpdateBannerHost.h"
#include "ZevIrozUzudedir/CloseGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace tamberlode {

namespace {

// The window's frame is kept under its id, "main".
const QString frameKey = QStringLiteral("windowFrame/main");

QWidget *selectPrompt(QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("Select a statement"), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

MainWindow::MainWindow(AppModel &model, bool snapshot, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_split(new QSplitter(Qt::Horizontal, this)),
      m_detail(new QStackedWidget(m_split)),
      m_refresh(new QueuedRefresh(this, [this] { refresh(); })),
      m_refreshAlerts(new QueuedRefresh(this, [this] { refreshAlerts(); })) {
    setObjectName(QStringLiteral("main"));
    // Must come before restoreFrame(), which uses the minimum size as the lower bound for the
    // frame.
    setMinimumSize(minimumFrame);
    restoreFrame();
    setAcceptDrops(true);

    QToolBar *bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar = std::make_unique<MainToolbar>(*bar, model);

    auto *list = new StatementList(&model, m_split);
    list->setObjectName(QStringLiteral("statementList"));
    // The detail stack joined the splitter when it was made with it as parent, so the list has to
    // be inserted in front of it.
    m_split->insertWidget(0, list);
    m_detail->setObjectName(QStringLiteral("detail"));
    auto *empty = new EmptyStateView(&model, m_detail);
    connect(this, &MainWindow::dropTargetedChanged, empty, &EmptyStateView::setTargeted);
    connect(empty, &EmptyStateView::sampleRequested, this, &MainWindow::sampleRequested);
    // In the order of Detail.
    m_detail->addWidget(empty);
    m_detail->addWidget(new ReadingPane(m_detail));
    m_detail->addWidget(selectPrompt(m_detail));
    m_detail->addWidget(new StatementView(&model, m_detail));
    m_split->setChildrenCollapsible(false);
    // Extra width goes to the detail side when the window grows; the list keeps its own.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // In a snapshot the list has exactly listWidth and the handle can't be dragged; otherwise the
    // user can set it between 210 and 320.
    if (snapshot) {
        list->setFixedWidth(listWidth);
        m_split->handle(1)->setEnabled(false);
    } else {
        list->setMinimumWidth(210);
        list->setMaximumWidth(320);
        m_split->setSizes({listWidth, firstFrame.width() - listWidth});
    }
    // The update bar's place, above the statements.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(UpdateBannerHost::makeSlot(central));
    column->addWidget(m_split, 1);
    setCentralWidget(central);

    // The model gets a pointer to a member of this window, so it must not use the stack after the
    // window is gone.
    model.setUndoManager(&m_undoStack);
    model.setDialogs(std::make_unique<WindowDialogs>(this));
    // The model holds on to this action, so the pointer is guarded: once the window is destroyed
    // the call does nothing.
    model.setOpenWindowAction([window = QPointer(this)] {
        if (window)
            window->bringBack();
    });
    CloseGuard::shared().install(this);

    for (auto changed :
         {&AppModel::statementsChanged, &AppModel::selectedIDChanged, &AppModel::readingChanged})
        connect(&model, changed, m_refresh, &QueuedRefresh::request);
    for (auto changed : {&AppModel::errorMessageChanged, &AppModel::confirmAccountChanged})
        connect(&model, changed, m_refreshAlerts, &QueuedRefresh::request);
    refresh();
    m_refreshAlerts->request();
}

MainWindow::~MainWindow() {
    // A window closed earlier kept its frame when it closed.
    if (isVisible())
        saveFrame();
}

// Open statements come before reading: the reading pane shows only while no statement is open.
// With two statements open and none selected, the prompt shows.
MainWindow::Detail MainWindow::detailFor(const AppModel &model) {
    if (!model.statements().isEmpty())
        return model.selected() ? Detail::statement : Detail::selectPrompt;
    return model.reading().isEmpty() ? Detail::emptyState : Detail::reading;
}

// The cast works only while the pages are added to the stack in the order of Detail's values;
// refresh() relies on the same order.
MainWindow::Detail MainWindow::detail() const {
    return Detail(m_detail->currentIndex());
}

void MainWindow::refresh() {
    const std::optional<ReviewStatement> selected = m_model.selected();
    setWindowTitle(selected ? selected->name : appName());
    m_toolbar->refresh();
    m_detail->setCurrentIndex(int(detailFor(m_model)));
}

void MainWindow::bringBack() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    // A sheet or alert over the window holds the keyboard: it comes to the
    // front with the window and takes the keys.
    QWidget *front = this;
    // The modal widget may belong to another window, or be a dialog opened from a dialog, so its
    // parents are walked up to the top. It takes the front only if this window is among them.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        for (const QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget())
            if (owner == this)
                front = modal;
    }
    front->raise();
    front->activateWindow();
}

// The model's alerts: each shows while its field is set, and closing it
// clears the field.
void MainWindow::refreshAlerts() {
    refreshErrorAlert();
    refreshConfirmAlert();
}

QMessageBox *MainWindow::makeAlert() {
    auto *box = new QMessageBox(this);
    // The box deletes itself on closing, so the `finished` handlers must drop the member that
    // points to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

// Safe to call repeatedly: one box is kept for as long as a message is set, and only its text
// changes.
void MainWindow::refreshErrorAlert() {
    const std::optional<QString> &message = m_model.errorMessage();
    if (!message) {
        if (m_errorAlert)
            m_errorAlert->close();
        return;
    }
    if (!m_errorAlert) {
        m_errorAlert = makeAlert();
        m_errorAlert->setIcon(QMessageBox::Warning);
        m_errorAlert->setStandardButtons(QMessageBox::Ok);
        // The pointer is cleared before the model's field, so a refresh that follows the change
        // finds no box left to close.
        connect(m_errorAlert, &QDialog::finished, this, [this] {
            m_errorAlert = nullptr;
            m_model.setErrorMessage(std::nullopt);
        });
        m_errorAlert->open();
    }
    // A later error replaces the text.
    setAlertTexts(*m_errorAlert, QStringLiteral("Couldn’t Do That"), *message);
}

void MainWindow::refreshConfirmAlert() {
    if (m_model.confirmAccount().isNull()) {
        if (m_confirmAlert)
            m_confirmAlert->close();
        return;
    }
    if (!m_confirmAlert) {
        m_confirmAlert = makeAlert();
        m_confirmAlert->setIcon(QMessageBox::Question);
        QPushButton *checked =
            m_confirmAlert->addButton(QStringLiteral("I’ve Checked It"), QMessageBox::AcceptRole);
        // Escape and the window's close button count as Cancel, so neither confirms the balance.
        m_confirmAlert->setEscapeButton(m_confirmAlert->addButton(QMessageBox::Cancel));
        m_confirmAlert->setDefaultButton(checked);
        connect(m_confirmAlert, &QDialog::finished, this, [this, checked] {
            // The account and the clicked button are read before the lines below clear them. When
            // refreshConfirmAlert() closes the box because the account was reset, the id is null
            // here and nothing is confirmed.
            const QUuid account = m_model.confirmAccount();
            if (m_confirmAlert->clickedButton() == checked && !account.isNull())
                m_model.confirmBalance(account, true);
            m_confirmAlert = nullptr;
            m_model.setConfirmAccount(QUuid());
        });
        m_confirmAlert->open();
    }
    // Chosen on each refresh, so an alert that is already open gets the wording for the account
    // now set.
    const QString pattern =
        m_model.confirmAccountHasLikelyRows()
            ? QStringLiteral("Compare the highlighted rows with the page first. %@ converts "
                             "what your statement says; it can’t tell which figure is right. "
                             "If you edit the rows again, it asks again.")
            : QStringLiteral("Compare the rows with the page first. %@ converts what your "
                             "statement says; it can’t tell which figure is right. If you edit "
                             "the rows again, it asks again.");
    setAlertTexts(*m_confirmAlert, QStringLiteral("Export a statement that doesn’t balance?"),
                  fillText(pattern, {appName()}));
}

// Any drag with URLs is accepted here, web links included; dropEvent() sorts them out. Other drags
// are left unaccepted and don't light up the target.
void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *event) {
    setDropTargeted(false);
    QMainWindow::dragLeaveEvent(event);
}

void MainWindow::dropEvent(QDropEvent *event) {
    // A drop brings no leave event, so the highlight has to be switched off here too.
    setDropTargeted(false);
    // Only files on this computer: a link dragged from a browser is never
    // fetched. Folders, other files and too many files are the model's to
    // judge; it says so in the error alert.
    QList<QUrl> files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url);
    event->acceptProposedAction();
    // Called even when the filter left no files, as after dropping only a web link.
    m_model.open(files);
}

void MainWindow::setDropTargeted(bool targeted) {
    // Emits on a real change only, so repeated calls don't reach the empty view.
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    emit dropTargetedChanged(targeted);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveFrame() const {
    QSettings().setValue(frameKey, saveGeometry());
}

void MainWindow::restoreFrame() {
    const QRect available = screen()->availableGeometry();
    // With nothing stored, as on a first start, the byte array is empty and restoreGeometry()
    // returns false. The first frame is then cut to the screen but never below the minimum size.
    if (!restoreGeometry(QSettings().value(frameKey).toByteArray())) {
        resize(firstFrame.boundedTo(available.size()).expandedTo(minimumSize()));
        return;
    }
    // A frame kept from a larger screen, or edited by hand, must not open the
    // window out of sight or out of reach: it is fitted into the screen.
    fitInto(available, QMargins());
}

// Works on the geometry without the frame, and adds the margins only for the placement. On a
// screen of 1366 by 768 with margins of 8 left, right and below and 30 above, the content may take
// 1350 by 730. The minimum size wins if the screen is smaller still.
void MainWindow::fitInto(const QRect &available, const QMargins &frame) {
    QRect inner = geometry();
    inner.setSize(
        inner.size().boundedTo(available.marginsRemoved(frame).size()).expandedTo(minimumSize()));
    // A window that fits is left alone (a maximised one stays maximised).
    const QRect fitted =
        ScreenPlacement::keptWithin(inner.marginsAdded(frame), available).marginsRemoved(frame);
    if (fitted != geometry())
        setGeometry(fitted);
}

// restoreFrame() runs before the window has a title bar, so it fits with empty margins. The real
// margins may still be null at the first show, which is why moves try again. Once they are known
// the flag stops further fitting, so the user can then move the window freely.
void MainWindow::fitFrameOnce() {
    const QWindow *handle = windowHandle();
    if (m_frameFitted || !isVisible() || !handle || handle->frameMargins().isNull())
        return;
    // Set before fitInto(), whose setGeometry() can cause a move event that leads back here.
    m_frameFitted = true;
    fitInto(screen()->availableGeometry(), handle->frameMargins());
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    fitFrameOnce();
}

void MainWindow::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    fitFrameOnce();
}

} // namespace tamberlode
