#include "TamberlodeApp/model/PageImages.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageRenderer.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace tamberlode {

namespace {

qint64 bytes(const QPixmap &pixmap) {
    return qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

// Tells one reading of a statement's file from the next: reading gives the
// accounts new ids, which edits, undo and redo keep.
QString reading(const ReviewStatement &statement) {
    QString text = statement.id.toString() + statement.fingerprint;
    for (const ReviewAccount &account : statement.accounts)
        text += account.id.toString();
    return text;
}

} // namespace

struct PageImages::File {
    std::unique_ptr<PageRenderer> renderer;
    QSet<QString> pending; // keys whose render is under way
};

int PageImages::renderThreadCount() {
    // Renders leave a core to the GUI thread, so it keeps up while they run.
    return std::max(1, QThread::idealThreadCount() - 1);
}

PageImages::PageImages(QObject *parent, qint64 byteBudget)
    : QObject(parent), m_byteBudget(byteBudget) {
    m_pool.setMaxThreadCount(renderThreadCount());
    // The model makes its cache as its own child and never calls it.
    if (const auto *model = qobject_cast<const AppModel *>(parent))
        connect(model, &AppModel::statementsChanged, this,
                [this, model] { follow(model->statements()); });
}

PageImages::~PageImages() = default;

QString PageImages::key(const QString &path, int page, double width) {
    const double pixels = std::isfinite(width) ? std::trunc(std::clamp(width, 0.0, 1e15)) : 0;
    return path + '|' + QString::number(page) + '|' + QString::number(qint64(pixels));
}

QPixmap PageImages::image(const QUrl &url, int page, double width) {
    if (page < 0 || !std::isfinite(width) || width <= 0)
        return {};
    const QString path = url.toLocalFile();
    const QString imageKey = key(path, page, width);
    if (const auto stored = m_images.constFind(imageKey); stored != m_images.cend())
        return stored->pixmap;
    std::shared_ptr<File> file = m_files.value(path);
    if (!file) {
        const std::shared_ptr<const PdfBytes> bytes = m_fileBytes.value(path);
        if (!bytes)
            return {};
        file = std::make_shared<File>();
        m_files.insert(path, file);
        file->renderer = std::make_unique<PageRenderer>(bytes, &m_pool);
        connect(file->renderer.get(), &PageRenderer::rendered, this,
                [this, path](int page, double width, const QImage &image) {
                    finishRender(path, page, width, image);
                });
    }
    if (!file->pending.contains(imageKey)) {
        file->pending.insert(imageKey);
        file->renderer->render(page, width);
    }
    return {};
}

void PageImages::keepOnly(const QUrl &url, int first, int last) {
    const QString path = url.toLocalFile();
    const std::shared_ptr<File> file = m_files.value(path);
    if (!file)
        return;
    for (const auto &[page, width] : file->renderer->keepOnly(first, last))
        file->pending.remove(key(path, page, width));
}

void PageImages::finishRender(const QString &path, int page, double width, const QImage &image) {
    const QString imageKey = key(path, page, width);
    m_files.value(path)->pending.remove(imageKey);
    // A failure stores nothing and says nothing, so no view asks again at once.
    if (image.isNull())
        return;
    setImage(imageKey, {QPixmap::fromImage(image), path});
    emit imageStored(imageKey);
}

void PageImages::setImage(const QString &key, const Stored &stored) {
    removeImage(key);
    m_images.insert(key, stored);
    m_order.append(key);
    m_bytes += bytes(stored.pixmap);
    // Oldest first; the newest stays even when it alone is over the budget.
    while (m_order.size() > 1 && (m_order.size() > maxImages || m_bytes > m_byteBudget))
        removeImage(m_order.first());
}

void PageImages::removeImage(const QString &key) {
    const auto stored = m_images.constFind(key);
    if (stored == m_images.cend())
        return;
    m_bytes -= bytes(stored->pixmap);
    m_images.erase(stored);
    m_order.removeOne(key);
}

void PageImages::follow(const QList<ReviewStatement> &statements) {
    QHash<QString, QSet<QString>> readings;
    QHash<QString, std::shared_ptr<const PdfBytes>> fileBytes;
    for (const ReviewStatement &statement : statements) {
        readings[statement.url.toLocalFile()].insert(reading(statement));
        fileBytes.insert(statement.url.toLocalFile(), statement.bytes);
    }
    QSet<QString> held(m_files.keyBegin(), m_files.keyEnd());
    for (const Stored &stored : std::as_const(m_images))
        held.insert(stored.path);
    for (const QString &path : std::as_const(held)) {
        const auto now = readings.constFind(path);
        const auto before = m_readings.constFind(path);
        if (now == readings.cend() || (before != m_readings.cend() && !before->contains(*now)))
            drop(path);
    }
    m_readings = std::move(readings);
    m_fileBytes = std::move(fileBytes);
}

void PageImages::drop(const QString &path) {
    m_files.remove(path);
    const QList<QString> keys = m_order;
    for (const QString &key : keys) {
        if (m_images.value(key).path == path)
            removeImage(key);
    }
}

bool PageImages::holds(const QString &path) const {
    if (m_files.contains(path))
        return true;
    return std::any_of(m_images.cbegin(), m_images.cend(),
                       [&](const Stored &stored) { return stored.path == path; });
}

qsizetype PageImages::rendering() const {
    qsizetype count = 0;
    for (const auto &file : m_files)
        count += file->pending.size();
    return count;
}

} // namespace tamberlode
