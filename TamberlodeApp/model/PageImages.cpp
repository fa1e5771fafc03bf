#include "TamberlodeApp/model/PageImages.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageRenderer.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QSet>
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
    QString text = statement.fingerprint;
    for (const ReviewAccount &account : statement.accounts)
        text += account.id.toString();
    return text;
}

} // namespace

struct PageImages::File {
    std::unique_ptr<PageRenderer> renderer;
    QSet<QString> pending; // keys whose render is under way
    QSet<QString> retried; // of those, the ones drawn again after a failure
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

QString PageImages::key(const QUuid &statement, int page, double width) {
    const double pixels = std::isfinite(width) ? std::trunc(std::clamp(width, 0.0, 1e15)) : 0;
    return statement.toString(QUuid::WithoutBraces) + '|' + QString::number(page) + '|' +
           QString::number(qint64(pixels));
}

QPixmap PageImages::image(const QUuid &statement, int page, double width) {
    if (page < 0 || !std::isfinite(width) || width <= 0)
        return {};
    const QString imageKey = key(statement, page, width);
    if (const auto stored = m_images.constFind(imageKey); stored != m_images.cend())
        return stored->pixmap;
    std::shared_ptr<File> file = m_files.value(statement);
    if (!file) {
        const auto source = m_sources.constFind(statement);
        if (source == m_sources.cend() || !source->bytes)
            return {};
        file = std::make_shared<File>();
        m_files.insert(statement, file);
        file->renderer = std::make_unique<PageRenderer>(source->bytes, &m_pool);
        connect(file->renderer.get(), &PageRenderer::rendered, this,
                [this, statement](int page, double width, const QImage &image) {
                    finishRender(statement, page, width, image);
                });
    }
    if (!file->pending.contains(imageKey)) {
        file->pending.insert(imageKey);
        file->renderer->render(page, width);
    }
    return {};
}

void PageImages::keepOnly(const QUuid &statement, int first, int last) {
    const std::shared_ptr<File> file = m_files.value(statement);
    if (!file)
        return;
    for (const auto &[page, width] : file->renderer->keepOnly(first, last)) {
        file->pending.remove(key(statement, page, width));
        file->retried.remove(key(statement, page, width));
    }
}

void PageImages::drawFirst(const QUuid &statement, int first, int last) {
    if (const std::shared_ptr<File> file = m_files.value(statement))
        file->renderer->putFirst(first, last);
}

void PageImages::finishRender(const QUuid &statement, int page, double width, const QImage &image) {
    const QString imageKey = key(statement, page, width);
    File &file = *m_files.value(statement);
    const bool retried = file.retried.remove(imageKey);
    // A worker can end under a drawing (its time ran out on a busy machine,
    // or it was ended from outside), and no view asks for a page it already
    // shows: a failed drawing is tried once more at once. A second failure
    // stores nothing and says nothing, so nothing asks again until a view does.
    if (image.isNull() && !retried) {
        file.retried.insert(imageKey);
        file.renderer->render(page, width);
        return;
    }
    file.pending.remove(imageKey);
    if (image.isNull())
        return;
    setImage(imageKey, {QPixmap::fromImage(image), statement});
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
    QHash<QUuid, Source> sources;
    for (const ReviewStatement &statement : statements)
        sources.insert(statement.id, {reading(statement), statement.bytes});
    QSet<QUuid> held(m_files.keyBegin(), m_files.keyEnd());
    for (const Stored &stored : std::as_const(m_images))
        held.insert(stored.statement);
    for (const QUuid &statement : std::as_const(held)) {
        const auto now = sources.constFind(statement);
        if (now == sources.cend() || now->reading != m_sources.value(statement).reading)
            drop(statement);
    }
    m_sources = std::move(sources);
}

void PageImages::drop(const QUuid &statement) {
    m_files.remove(statement);
    const QList<QString> keys = m_order;
    for (const QString &key : keys) {
        if (m_images.value(key).statement == statement)
            removeImage(key);
    }
}

bool PageImages::holds(const QUuid &statement) const {
    if (m_files.contains(statement))
        return true;
    return std::any_of(m_images.cbegin(), m_images.cend(),
                       [&](const Stored &stored) { return stored.statement == statement; });
}

qsizetype PageImages::rendering() const {
    qsizetype count = 0;
    for (const auto &file : m_files)
        count += file->pending.size();
    return count;
}

} // namespace tamberlode
