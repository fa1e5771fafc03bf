#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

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
// Pages are drawn from the bytes the open statements were read from (see
// follow), never from the file again, so that they show what the rows were
// read from. Made with an AppModel as its parent, it follows the model's
// statements: the renderer, images and bytes of a file go when no open
// statement shows that file any more, and the renderer and images when its
// statement was read again (the file may have changed).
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

    // The image of the 0-based page of the file at a pixel width, or a null
    // pixmap while it is rendered (asking starts the render once). A page that
    // cannot be rendered gives null and no signal; asking again tries again.
    // A file that no statement followed shows was not read, and gives null.
    QPixmap image(const QUrl &url, int page, double width);

    // Drops the queued renders of the file's pages outside first…last
    // (0-based), which the view no longer shows, so that the pages it shows
    // are drawn next; asking for a dropped page queues it again.
    void keepOnly(const QUrl &url, int first, int last);

    // "path|page|width" with the width truncated to whole pixels.
    static QString key(const QString &path, int page, double width);

    // Takes in the open statements, with the bytes of the files they show
    // (those of the last statement of a file shown twice), and drops the files
    // they no longer show as they were read.
    void follow(const QList<ReviewStatement> &statements);

    // Whether a renderer or an image of the file is kept.
    bool holds(const QString &path) const;
    // How many images are being rendered.
    qsizetype rendering() const;

signals:
    void imageStored(const QString &key);

private:
    struct File;
    struct Stored {
        QPixmap pixmap;
        QString path;
    };

    void finishRender(const QString &path, int page, double width, const QImage &image);
    void setImage(const QString &key, const Stored &stored);
    void removeImage(const QString &key);
    void drop(const QString &path);

    QHash<QString, Stored> m_images;
    QHash<QString, std::shared_ptr<File>> m_files; // by path
    QList<QString> m_order; // keys in the order they were stored, oldest first
    qint64 m_bytes = 0;
    qint64 m_byteBudget;
    // For each file, the readings of the open statements that show it, and
    // the bytes they were read from.
    QHash<QString, QSet<QString>> m_readings;
    QHash<QString, std::shared_ptr<const PdfBytes>> m_fileBytes;
    QThreadPool m_pool; // last, so it is waited for first
};

} // namespace tamberlode
