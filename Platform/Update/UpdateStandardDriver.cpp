/*
 * Shows an updater session as plain, non-blocking Qt dialogs and turns what the user clicks into
 * replies. A step either shows a message box, held in `box_`, or the progress dialog, held in
 * `progress_`, and first closes what it replaces. Answers travel back when a box emits `finished`,
 * through the `UpdateReply` copied into the handler; cancelling travels through the callback given
 * with the step. A download needs its calls in order: started, expected length, then received
 * chunks, which share `expected_` and `received_`.
 */
#include "Platform/Update/UpdateStandardDriver.h"

#include "Platform/Texts/ModuleTexts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace tamberlode {

namespace {

// The key is the English sentence itself, with %@ where an argument goes, so changing the wording
// here changes the key too. The table is built on the first call and kept for later ones.
QString uiText(const QString &key, std::initializer_list<TextArg> args = {}) {
    static const ModuleTexts texts(QStringLiteral(":/Update/es.json"),
                                   ModuleTexts::processInputs());
    return texts.text(key, args);
}

QString appName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// Windows delete themselves after closing, and the QPointer members then read null, so a null
// member means there is no such window.
void mark(QWidget *window) {
    window->setProperty(UpdateStandardDriver::windowMarker, true);
    window->setAttribute(Qt::WA_DeleteOnClose);
}

QMessageBox *makeBox(const QString &title, const QString &text) {
    auto *box = new QMessageBox(QMessageBox::Information, appName(), title);
    mark(box);
    // Names and versions come from the feed and from files: never markup.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(text);
    // The box's text format does not reach the informative label, which is a separate child. Qt
    // creates it in `setInformativeText`, so the search has to come after that call.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace

UpdateStandardDriver::UpdateStandardDriver(QObject *parent) : QObject(parent) {}

// The windows have no parent, so nothing else would close them with the driver. A permission
// question stays open and can still be answered, because its handler hangs on the box and not on
// the driver.
UpdateStandardDriver::~UpdateStandardDriver() {
    closeWindows();
}

bool UpdateStandardDriver::isUpdaterWindow(const QWidget *window) {
    return window && window->property(windowMarker).toBool();
}

// Returns the new box unshown, so that callers can add buttons and connect `finished` first.
// Closing the old box emits its `finished`, which answers a reply still waiting there with
// `dismiss`.
QMessageBox *UpdateStandardDriver::message(const QString &title, const QString &text) {
    // One session window at a time: the next step replaces it.
    if (box_)
        box_->close();
    box_ = makeBox(title, text);
    return box_;
}

void UpdateStandardDriver::closeWindows() {
    if (progress_)
        progress_->close();
    if (box_)
        box_->close();
}

void UpdateStandardDriver::requestPermission(std::function<void(bool)> reply) {
    // Not a window of the session: ending a session leaves the question open.
    QMessageBox *box = makeBox(uiText("Check for updates automatically?"),
                               uiText("%@ can look for a newer version once a day. You can always "
                                      "check with Check for Updates… in the Help menu.",
                                      {appName()}));
    box->setIcon(QMessageBox::Question);
    QPushButton *yes = box->addButton(uiText("Check Automatically"), QMessageBox::AcceptRole);
    box->addButton(uiText("Don’t Check"), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    // `finished` also comes when the box is closed without a button; anything but the accepting
    // button counts as no.
    connect(box, &QMessageBox::finished, box,
            [box, yes, reply] { reply(box->clickedButton() == yes); });
    box->show();
}

void UpdateStandardDriver::showProgress(const QString &label, std::function<void()> cancel) {
    if (!progress_) {
        progress_ = new QProgressDialog;
        mark(progress_);
        progress_->setWindowTitle(appName());
        // Otherwise the dialog would reset and hide itself on reaching its maximum, before the
        // session moves on.
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
        progress_->setMinimumDuration(0);
    }
    // A reused dialog still carries the previous step's cancel callback; without this, one cancel
    // would run both.
    progress_->disconnect(this);
    progress_->setLabelText(label);
    // An empty range shows a busy bar until a length or a fraction is known.
    progress_->setRange(0, 0);
    // The checking step passes an empty function, which must not be connected: calling it would
    // throw.
    if (cancel)
        connect(progress_, &QProgressDialog::canceled, this, cancel);
    progress_->show();
}

void UpdateStandardDriver::showUserInitiatedCheck(std::function<void()> cancel) {
    showProgress(uiText("Checking for updates…"), std::move(cancel));
}

void UpdateStandardDriver::showUpdateFound(const UpdateItem &item, const UpdateState &,
                                           UpdateReply reply) {
    if (progress_)
        progress_->close();
    QMessageBox *box =
        message(uiText("%@ %@ is available", {appName(), item.displayVersion}),
                uiText("You have version %@.", {QCoreApplication::applicationVersion()}));
    QPushButton *download = nullptr;
    QPushButton *skip = nullptr;
    if (item.informationOnly) {
        box->addButton(QMessageBox::Ok);
    } else {
        download = box->addButton(uiText("Download"), QMessageBox::AcceptRole);
        skip = box->addButton(uiText("Skip This Version"), QMessageBox::DestructiveRole);
        box->addButton(uiText("Later"), QMessageBox::RejectRole);
        box->setDefaultButton(download);
    }
    // In an information-only box `download` and `skip` stay null. If no button was recorded,
    // `clicked` is null too, and without the first test null would equal null and answer
    // `install`.
    connect(box, &QMessageBox::finished, box, [box, download, skip, reply] {
        const QAbstractButton *clicked = box->clickedButton();
        reply.answer(clicked && clicked == download ? UpdateChoice::install
                     : clicked && clicked == skip   ? UpdateChoice::skip
                                                    : UpdateChoice::dismiss);
    });
    box->show();
}

void UpdateStandardDriver::showUpdateInFocus() {
    QWidget *window = progress_ ? static_cast<QWidget *>(progress_) : box_;
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

// No button is added, so Qt supplies an OK button. However the box ends, the acknowledgement is
// `dismiss`.
void UpdateStandardDriver::showUpdateNotFound(UpdateReply acknowledgement) {
    if (progress_)
        progress_->close();
    QMessageBox *box = message(uiText("You’re up to date"),
                               uiText("%@ %@ is the newest version.",
                                      {appName(), QCoreApplication::applicationVersion()}));
    connect(box, &QMessageBox::finished, box,
            [acknowledgement] { acknowledgement.answer(UpdateChoice::dismiss); });
    box->show();
}

void UpdateStandardDriver::showUpdaterError(const UpdateError &error, UpdateReply acknowledgement) {
    if (progress_)
        progress_->close();
    QMessageBox *box = nullptr;
    // Each kind has to set `box`, which is used unchecked after the switch; with no default, a
    // compiler can warn about a kind left out.
    switch (error.kind) {
    case UpdateError::Kind::noFeed:
        box =
            message(uiText("%@ is updated by your system", {appName()}),
                    uiText("Updates for this copy of %@ come with your system’s software updates.",
                           {appName()}));
        break;
    case UpdateError::Kind::insecure:
    case UpdateError::Kind::network:
        box = message(uiText("Couldn’t check for updates"),
                      uiText("Check your internet connection and try again."));
        break;
    case UpdateError::Kind::invalidFeed:
        box = message(uiText("Couldn’t check for updates"),
                      uiText("The update information could not be read. Try again later."));
        break;
    case UpdateError::Kind::download:
        box = message(uiText("Couldn’t download the update"),
                      uiText("Check your internet connection and try again."));
        break;
    case UpdateError::Kind::checksum:
        box = message(uiText("Couldn’t download the update"),
                      uiText("The downloaded file is not the one announced, so it was deleted."));
        break;
    }
    // A copy updated by the system is not a failure, so it keeps the information icon.
    if (error.kind != UpdateError::Kind::noFeed)
        box->setIcon(QMessageBox::Warning);
    connect(box, &QMessageBox::finished, box,
            [acknowledgement] { acknowledgement.answer(UpdateChoice::dismiss); });
    box->show();
}

void UpdateStandardDriver::showDownloadStarted(std::function<void()> cancel) {
    if (box_)
        box_->close();
    // Chunks are added up, so a second download must start from zero.
    expected_ = received_ = 0;
    showProgress(uiText("Downloading the update…"), std::move(cancel));
}

// A length of zero or less leaves the bar busy. The bar counts thousandths because its range is an
// int, which a download of more than 2 GiB would overflow in bytes.
void UpdateStandardDriver::showDownloadExpectedLength(qint64 bytes) {
    expected_ = bytes;
    if (progress_ && bytes > 0)
        progress_->setRange(0, 1000);
}

// `bytes` is the size of the new chunk, not the total so far. With 3,000,000 of 12,000,000 bytes
// received the value is 250; more than was announced stays at 1000.
void UpdateStandardDriver::showDownloadReceived(qint64 bytes) {
    received_ += bytes;
    if (progress_ && expected_ > 0)
        progress_->setValue(int(std::min<qint64>(1000, received_ * 1000 / expected_)));
}

void UpdateStandardDriver::showExtractionStarted() {
    showProgress(uiText("Checking the update…"), {});
    // `showProgress` has just ensured the dialog exists, so no null check is needed.
    progress_->setCancelButton(nullptr);
}

void UpdateStandardDriver::showExtractionProgress(double fraction) {
    if (!progress_)
        return;
    // Replaces the busy range set at the start of this step; a fraction of 0.25 then shows as 250.
    progress_->setRange(0, 1000);
    progress_->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
}

void UpdateStandardDriver::showReadyToInstall(const QString &path, UpdateReply reply) {
    if (progress_)
        progress_->close();
    const QFileInfo file(path);
    QMessageBox *box =
        message(uiText("The update is downloaded and checked"),
                uiText("%@ is in %@. Install it from there with your software manager.",
                       {file.fileName(), QDir::toNativeSeparators(file.absolutePath())}));
    QPushButton *show = box->addButton(uiText("Show in Folder"), QMessageBox::AcceptRole);
    box->addButton(uiText("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(show);
    connect(box, &QMessageBox::finished, box, [box, show, reply] {
        // `install` here asks to show the file in its folder; closing the box any other way gives
        // `dismiss`.
        reply.answer(box->clickedButton() == show ? UpdateChoice::install : UpdateChoice::dismiss);
    });
    box->show();
}

// Closing a box that still waits answers its reply with `dismiss`, so the updater may be called
// back from here.
void UpdateStandardDriver::dismissUpdateInstallation() {
    expected_ = received_ = 0;
    closeWindows();
}

} // namespace tamberlode
