#include "MainWindowFixture.h"
#include "Platform/PdfBytes.h"
#include "Platform/PdfDocument.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/window/PageCanvas.h"
#include "TamberlodeApp/window/PagePreview.h"
#include "TamberlodeApp/window/StatementView.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"

#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;
using namespace tamberlode::testing;

// The page preview of a long statement in the main window, scrolled far with
// the wheel and the keys as a person does: every page that comes into view is
// drawn, however far and fast the scroll went.
class PreviewScrollingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pdf;
    static constexpr int pageCount = 21;

    ReviewStatement longStatement() const {
        ReviewStatement statement = statementWithRows(QStringLiteral("Long"), 3);
        statement.pageSizes = QList<QSizeF>(pageCount, QSizeF(612, 792));
        statement.bytes = PdfBytes::read(m_pdf, PdfDocument::maxFileSize);
        return statement;
    }

    // Whether every page widget in the view shows its rendered picture.
    static bool inViewDrawn(const PagePreview &preview, const QSet<QString> &stored) {
        for (const PageCanvas *canvas : preview.findChildren<PageCanvas *>()) {
            if (!canvas->isVisible() || !preview.viewport()->rect().intersects(canvas->geometry()))
                continue;
            if (canvas->imageKey().isEmpty() || !stored.contains(canvas->imageKey()))
                return false;
        }
        return true;
    }

    // One notch of the wheel over the view, down or (negative) up.
    static void wheel(QWidget *viewport, int notch) {
        const QPointF at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(),
                          QPoint(0, notch < 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

private slots:
    void initTestCase() {
        m_pdf = m_dir.filePath("long.pdf");
        QList<RawPage> pages;
        for (int i = 1; i <= pageCount; ++i) {
            RawPage page;
            page.content = textAt(100, 680, "Page " + QByteArray::number(i), 40);
            pages.append(page);
        }
        QFile file(m_pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rawPdf(pages));
    }

    // Down by several pages at once, down again, and back to the top; fast
    // (each notch or key at once) or slow (each after the renders asked for
    // so far have come back).
    void everyPageInViewIsDrawnAfterAScroll_data() {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<QList<int>>("steps"); // wheel notches, or Page Downs (negative: up)
        QTest::newRow("wheel, many notches at a time") << false << false << QList<int>{60, 20, -80};
        QTest::newRow("wheel, a few notches at a time")
            << false << false << QList<int>{12, 12, 12, -36};
        QTest::newRow("wheel, slowly") << false << true << QList<int>{40, -40};
        QTest::newRow("Page Down and Page Up") << true << false << QList<int>{5, 3, -8};
        QTest::newRow("Page Down and Page Up, slowly") << true << true << QList<int>{6, -6};
    }
    void everyPageInViewIsDrawnAfterAScroll() {
        QFETCH(bool, keys);
        QFETCH(bool, slow);
        QFETCH(QList<int>, steps);
        WindowFixture f;
        f.model.setStatements({longStatement()});
        QSignalSpy storedSignal(f.model.images(), &PageImages::imageStored);
        f.window->resize(1100, 680);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        PagePreview *preview = f.window->findChild<StatementView *>()->preview();
        QTRY_VERIFY(preview->isVisible() && preview->verticalScrollBar()->maximum() > 0);
        QSet<QString> stored;
        const auto drawn = [&] {
            for (const QList<QVariant> &signal : std::as_const(storedSignal))
                stored.insert(signal.at(0).toString());
            storedSignal.clear();
            return inViewDrawn(*preview, stored);
        };
        QTRY_VERIFY(drawn());
        preview->setFocus(Qt::TabFocusReason);
        QScrollBar *bar = preview->verticalScrollBar();
        for (const int step : steps) {
            const int before = bar->value();
            for (int i = 0; i < std::abs(step); ++i) {
                if (keys)
                    QTest::keyClick(preview, step < 0 ? Qt::Key_PageUp : Qt::Key_PageDown);
                else
                    wheel(preview->viewport(), step < 0 ? -1 : 1);
                QCoreApplication::processEvents();
                if (slow)
                    QTRY_COMPARE(f.model.images()->rendering(), 0);
            }
            QVERIFY(bar->value() != before);
            QTRY_VERIFY2(drawn(),
                         qPrintable(QString("at %1 of %2").arg(bar->value()).arg(bar->maximum())));
        }
    }
};

TAMBERLODE_TEST(PreviewScrollingTest)
#include "PreviewScrollingTest.moc"
