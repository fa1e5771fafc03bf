#include "TamberlodeApp/model/AppModel.h"

#include "Platform/HandedOver.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfWorkerPool.h"
#include "TamberlodeApp/model/Localized.h"
#include "TamberlodeKit/export/StatementFingerprint.h"
#include "TamberlodeKit/reading/ReadFailure.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"

#include <QCollator>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent>

#include <algorithm>
#include <new>

namespace tamberlode {

namespace {

// The category under which the parser logs the files it cannot read.
Q_LOGGING_CATEGORY(readingLog, "tamberlode.reading")

constexpr qsizetype maxPdfsPerOpen = 100;

// The share of a file's time kept for what follows the reading of its pages:
// the parse's end and the review's figures, which grow with the rows read.
constexpr std::chrono::milliseconds finishingReserve = std::chrono::seconds(3);

bool isPdfName(const QFileInfo &info) {
    return !info.fileName().startsWith(u'.') &&
           info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

// A folder given by the user, a link to one included: a linked folder (a
// Documents folder on another disk) is common. Inside a folder, linked
// folders are not entered, so a walk never goes round in circles.
bool isFolder(const QUrl &url) {
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

// The PDFs anywhere below a folder, sorted by path with numbers by value.
QList<QUrl> pdfsBelow(const QString &folder) {
    QStringList paths;
    // Without QDir::Hidden dot-names are skipped, and without FollowSymlinks
    // linked folders are not entered.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // A link is followed to see what it names: only regular files are
        // statements (never a FIFO or a device such as /dev/zero).
        const QFileInfo info(it.next());
        if (isPdfName(info) && info.isFile())
            paths.append(info.filePath());
    }
    // Qt's C locale compares code points and ignores numeric mode; numbers
    // must still sort by value there, so it stands in with English.
    const QLocale system;
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(paths.begin(), paths.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// The file's name without its extension: "March 2024.pdf" is "March 2024".
QString statementName(const QUrl &url) {
    return QFileInfo(url.path()).completeBaseName();
}

} // namespace

// The message for the files of `names` that gave no statement, and why.
QString AppModel::unopenedSentence(const QStringList &names, Unopened why) {
    if (names.size() == 1) {
        switch (why) {
        case Unopened::gone:
            return localized("“%@” couldn’t be opened because it no longer exists. It may have "
                             "been moved, renamed or deleted.",
                             {names.first()});
        case Unopened::tooLarge:
            return localized("“%@” couldn’t be opened. It’s too large to read.", {names.first()});
        case Unopened::damaged:
            break;
        }
        return localized("“%@” couldn’t be opened as a PDF. It may be damaged or "
                         "password-protected.",
                         {names.first()});
    }
    // A long batch names its first files and counts the others.
    constexpr qsizetype named = 4;
    QStringList quoted;
    for (const QString &name : names.first(std::min(names.size(), named + 1)))
        quoted.append(u'“' + name + u'”');
    if (names.size() > named + 1) {
        quoted.resize(named);
        quoted.append(localized("%lld others", {names.size() - named}));
    }
    // The application speaks English only.
    const QString list = QLocale(QLocale::English).createSeparatedList(quoted);
    switch (why) {
    case Unopened::gone:
        return localized("%@ couldn’t be opened because they no longer exist. They may have been "
                         "moved, renamed or deleted.",
                         {list});
    case Unopened::tooLarge:
        return localized("%@ couldn’t be opened. They’re too large to read.", {list});
    case Unopened::damaged:
        break;
    }
    return localized("%@ couldn’t be opened as PDFs. They may be damaged or password-protected.",
                     {list});
}

void AppModel::showOpenPanel() {
    if (!m_dialogs)
        return;
    const QList<QUrl> urls = m_dialogs->chooseFilesToOpen(localized(
        "Choose statement PDFs, or a folder of them. They are only read, never changed."));
    if (!urls.isEmpty())
        open(urls);
}

QList<QUrl> AppModel::pdfURLs(const QList<QUrl> &urls) {
    QList<QUrl> pdfs;
    for (const QUrl &url : urls) {
        if (isFolder(url))
            pdfs += pdfsBelow(url.toLocalFile());
        else if (isPdfName(QFileInfo(url.path())))
            pdfs.append(url);
    }
    return pdfs;
}

void AppModel::open(const QList<QUrl> &urls, std::optional<DateOrder> dateOrder, qsizetype left) {
    QList<QUrl> pdfs = pdfURLs(urls);
    const bool tooMany = pdfs.size() > maxPdfsPerOpen;
    if (tooMany)
        pdfs.resize(maxPdfsPerOpen);
    if (tooMany || (left > 0 && !pdfs.isEmpty()))
        setErrorMessage(localized("Opened the first %lld PDFs. Open the others in smaller batches.",
                                  {pdfs.size()}));
    if (pdfs.isEmpty()) {
        const bool folderGiven = std::any_of(urls.cbegin(), urls.cend(), isFolder);
        setErrorMessage(folderGiven
                            ? localized("There are no PDFs in that folder.")
                            : localized("That isn’t a PDF. Drop statements saved as PDFs."));
        return;
    }
    const DateOrder order = dateOrder.value_or(m_defaultDateOrder);
    QStringList reading = m_reading;
    for (const QUrl &pdf : pdfs)
        reading.append(statementName(pdf));
    setReading(std::move(reading));
    for (const QUrl &pdf : pdfs) {
        const QString name = statementName(pdf);
        startRead(pdf, order, QUuid::createUuid(),
                  [this, name, pdf](std::optional<ReviewStatement> statement, ReadFailure failure) {
                      finishRead(name, pdf, std::move(statement), failure);
                  });
    }
}

void AppModel::startRead(const QUrl &url, DateOrder dateOrder, const QUuid &id,
                         std::function<void(std::optional<ReviewStatement>, ReadFailure)> done) {
    using Outcome = std::pair<std::optional<ReviewStatement>, ReadFailure>;
    // The watcher is the model's child: a result that arrives after the model
    // is gone is dropped with it. The task itself holds only values.
    auto *watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        Outcome outcome = watcher->result();
        done(std::move(outcome.first), outcome.second);
    });
    watcher->setFuture(QtConcurrent::run(&readPool(), HandedOver([url, dateOrder, id] {
        ReadFailure failure = ReadFailure::unreadable;
        // Memory that runs out costs this statement, not the application.
        try {
            std::optional<ReviewStatement> statement = makeStatement(url, dateOrder, id, &failure);
            return Outcome(std::move(statement), failure);
        } catch (const std::bad_alloc &) {
            qCWarning(readingLog).noquote()
                << "no statement read from" << url.toLocalFile() << ": out of memory";
            return Outcome(std::nullopt, ReadFailure::tooLarge);
        }
    })));
}

void AppModel::finishRead(const QString &name, const QUrl &url,
                          std::optional<ReviewStatement> statement, ReadFailure failure) {
    removeReading(name);
    if (!statement) {
        reportUnopened(name, url, failure);
        return;
    }
    for (const ReviewStatement &existing : std::as_const(m_statements)) {
        if (existing.fingerprint == statement->fingerprint) {
            setSelectedID(existing.id);
            return;
        }
    }
    const QUuid id = statement->id;
    changeStatements([&](QList<ReviewStatement> &list) { list.append(std::move(*statement)); });
    setSelectedID(id);
}

void AppModel::reportUnopened(const QString &name, const QUrl &url, ReadFailure failure) {
    if (failure == ReadFailure::noSandbox) {
        // One alert says why no file opens, the same for every file.
        const QString reason = PdfWorkerPool::instance().sandboxRefused().value_or(QString());
        m_unopened.clear();
        setErrorMessage(localized("PDFs can’t be opened safely on this system: the sandbox they "
                                  "are read in can’t be set up (%@).",
                                  {reason.mid(qsizetype(qstrlen(WorkerProtocol::noSandboxMark)))}));
        return;
    }
    // A damaged file and a locked one are told alike; one too large to open
    // is neither, and no other copy of it would do better.
    const Unopened why = url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()) ? Unopened::gone
                         : failure == ReadFailure::tooLarge ? Unopened::tooLarge
                                                            : Unopened::damaged;
    // A batch adds to the message while it shows; once closed, the next
    // failure is told alone.
    if (!m_errorMessage || *m_errorMessage != unopenedMessage(m_unopened))
        m_unopened.clear();
    m_unopened.append({name, why});
    setErrorMessage(unopenedMessage(m_unopened));
}

QString AppModel::unopenedMessage(const QList<UnopenedFile> &files) {
    QList<Unopened> kinds;
    for (const UnopenedFile &file : files)
        if (!kinds.contains(file.why))
            kinds.append(file.why);
    QStringList sentences;
    for (const Unopened why : std::as_const(kinds)) {
        QStringList names;
        for (const UnopenedFile &file : files)
            if (file.why == why)
                names.append(file.name);
        sentences.append(unopenedSentence(names, why));
    }
    return sentences.join(u' ');
}

std::optional<ReviewStatement> AppModel::makeStatement(const QUrl &url, DateOrder dateOrder,
                                                       const QUuid &id, ReadFailure *failure) {
    // The log says which failure it was.
    const auto failed = [&](ReadFailure reason, const QString &detail = {}) {
        qCInfo(readingLog).noquote().nospace()
            << "no statement read from " << url.toLocalFile() << ": " << rawValue(reason)
            << (detail.isEmpty() ? QString() : " (" + detail + ')');
        if (failure)
            *failure = reason;
        return std::nullopt;
    };
    // The file's time covers all of it: the file, its pages and the review.
    const QDeadlineTimer fileDeadline(TextLayer::fileBudget);
    const QString path = url.toLocalFile();
    QString error;
    std::shared_ptr<const PdfBytes> bytes = PdfBytes::read(path, PdfDocument::maxFileSize, &error);
    if (!bytes)
        return failed(QFileInfo(path).size() > PdfDocument::maxFileSize ? ReadFailure::tooLarge
                                                                        : ReadFailure::unreadable,
                      error);
    PdfOpenStatus status = PdfOpenStatus::notPdf;
    const std::unique_ptr<PdfDocument> document =
        PdfDocument::fromBytes(bytes, fileDeadline, &status);
    if (!document) {
        if (const std::optional<QString> refused = PdfWorkerPool::instance().sandboxRefused())
            return failed(ReadFailure::noSandbox, *refused);
        return failed(status == PdfOpenStatus::tooLarge ? ReadFailure::tooLarge
                                                        : ReadFailure::notPdf);
    }
    if (document->isLocked())
        return failed(ReadFailure::locked);
    QList<QSizeF> pageSizes;
    for (int i = 0; i < document->pageCount(); ++i) {
        if (const std::optional<PdfPage> page = document->page(i))
            pageSizes.append(page->mediaBox().size());
    }
    // Each page is parsed and fingerprinted as it is read, not held.
    StatementParser::PageReader reader(ParseOptions{dateOrder});
    StatementFingerprinter fingerprinter;
    const auto readingTime = std::chrono::milliseconds(
        std::max<qint64>(0, fileDeadline.remainingTime() - finishingReserve.count()));
    TextLayer::readPages(*document,
                         [&](PageText &&page) {
                             fingerprinter.add(page);
                             reader.read(page);
                         },
                         {TextLayer::pageBudget, readingTime});
    // The parse's result is handed on, not copied: a long statement's rows
    // are never held twice.
    ReviewStatement statement = ReviewStatement::fromResult(
        id, statementName(url), url, fingerprinter.result(bytes->view()), std::move(pageSizes),
        reader.finish(), dateOrder);
    statement.bytes = std::move(bytes);
    // The review's figures are worked out here, off the main thread, and go
    // with the statement's accounts: its first showing costs no pass over the
    // rows, however many.
    statement.workOutFigures();
    return statement;
}

} // namespace tamberlode
