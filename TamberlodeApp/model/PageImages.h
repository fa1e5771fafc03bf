#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <memory>

namespace tamberlode {

class PdfBytes;
class PageRenderer;
struct ReviewStatement;

// The page-image cache of the page preview, on the GUI thread. A request
// answers at once with the stored image, or with nothing while the page is
// rendered off the GUI thread by the file's own PageRenderer; `imageStored`
// tells when it arrives. Keeps the newest 120 images within 256 MB.
//
// Pages are drawn from the bytes each open statement was read from (see
// follow), never from the file again, so that they show what its rows were
// read from, even when another statement was read from the same path after
// the file changed. Made with an AppModel as its parent, it follows the
// model's statements: a statement's renderer, images and bytes go when it
// closes, and its renderer and images when it was read again.
class PageImages : public QObject {
    Q_OBJECT

public:
    static constexpr int maxImages = 120;
    static constexpr qint64 maxBytes = qint64(256) * 1024 * 1024;

    // `byteBudget`: the bytes the images may take together (tests make it
    // small, so that a few small pages fill it).
    explicit PageImages(QObject *parent = nullptr, qint64 byteBudget = maxBytes);
    // How many pages render at once.
    static int renderThreadCount();
    ~PageImages() override;

    // The image of the 0-based page of a statement's file at a pixel width,
    // or a null pixmap while it is rendered (asking starts the render once). A
    // page that cannot be rendered, twice in a row, gives null and no signal;
    // asking again tries again. A statement that follow has not taken in gives
    // null.
    QPixmap image(const QUuid &statement, int page, double width);

    // Drops the queued renders of the statement's pages outside first…last
    // (0-based), which the view no longer shows, so that the pages it shows
    // are drawn next; asking for a dropped page queues it again.
    void keepOnly(const QUuid &statement, int first, int last);
    // Draws the statement's pages first…last, which the view shows, before
    // the other queued ones.
    void drawFirst(const QUuid &statement, int first, int last);

    // "statement|page|width" with the width truncated to whole pixels.
    static QString key(const QUuid &statement, int page, double width);

    // Takes in the open statements with the bytes each was read from, and
    // drops what it holds of statements closed or read again since.
    void follow(const QList<ReviewStatement> &statements);

    // Whether a renderer or an image of the statement is kept.
    bool holds(const QUuid &statement) const;
    // How many images are being rendered.
    qsizetype rendering() const;

signals:
    void imageStored(const QString &key);

private:
    struct File;
    struct Stored {
        QPixmap pixmap;
        QUuid statement;
    };
    // What follow keeps of an open statement.
    struct Source {
        QString reading;
        std::shared_ptr<const PdfBytes> bytes;
    };

    void finishRender(const QUuid &statement, int page, double width, const QImage &image);
    void setImage(const QString &key, const Stored &stored);
    void removeImage(const QString &key);
    void drop(const QUuid &statement);

    QHash<QString, Stored> m_images;
    QHash<QUuid, std::shared_ptr<File>> m_files; // by statement
    QList<QString> m_order;                      // keys in the order they were stored, oldest first
    qint64 m_bytes = 0;
    qint64 m_byteBudget;
    QHash<QUuid, Source> m_sources; // by statement
    QThreadPool m_pool;             // last, so it is waited for first
};

} // namespace tamberlode
