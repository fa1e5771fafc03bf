#include "MainWindowFixture.h"
#include "Platform/PdfPage.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/window/PageCanvas.h"
#include "TamberlodeApp/window/PagePreview.h"
#include "TamberlodeApp/window/StatementView.h"
#include "tests/TestRegistry.h"
#include "tests/support/StatementPdf.h"

#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;
using namespace tamberlode::testing;

// The page preview of a long statement, read and drawn by the PDF workers, in
// the main window at its first size, scrolled far with the wheel and the keys
// as a person does: every page that comes into view is drawn, however far and
// fast the scroll went.
class PreviewScrollingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pdf;
    static constexpr int pageCount = 21;

    enum class Pace {
        atOnce,       // each notch or key straight after the last
        whileDrawing, // each while a page asked for before is drawn
        afterDrawing, // each once the pages in view are drawn
    };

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
        QFile file(m_pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(statementPdf(pageCount, 40));
    }

    // Down by several pages, and back to the top.
    void everyPageInViewIsDrawnAfterAScroll_data() {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<Pace>("pace");
        QTest::addColumn<QList<int>>("steps"); // wheel notches, or Page Downs (negative: up)
        QTest::addColumn<bool>("readFirst");   // the first pages a while, as a person does
        QTest::newRow("wheel, many notches at once")
            << false << Pace::atOnce << QList<int>{60, 20, -80} << false;
        QTest::newRow("wheel, a few notches at a time")
            << false << Pace::atOnce << QList<int>{12, 12, 12, -36} << false;
        QTest::newRow("wheel, while pages draw")
            << false << Pace::whileDrawing << QList<int>{40, -40} << false;
        QTest::newRow("Page Down and Page Up")
            << true << Pace::atOnce << QList<int>{5, 3, -8} << false;
        QTest::newRow("Page Down, page after page")
            << true << Pace::afterDrawing << QList<int>{12, -12} << false;
        QTest::newRow("wheel, after reading the first page longer than a drawing may take")
            << false << Pace::atOnce << QList<int>{10, -10} << true;
    }
    void everyPageInViewIsDrawnAfterAScroll() {
        QFETCH(bool, keys);
        QFETCH(Pace, pace);
        QFETCH(QList<int>, steps);
        QFETCH(bool, readFirst);
        WindowFixture f;
        QSignalSpy storedSignal(f.model.images(), &PageImages::imageStored);
        f.window->resize(MainWindow::firstFrame);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.model.open({QUrl::fromLocalFile(m_pdf)});
        QTRY_COMPARE(f.model.statements().size(), 1);
        QTRY_VERIFY(f.model.reading().isEmpty());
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
        if (readFirst)
            QTest::qWait(int(PdfPage::drawBudgetMs) + 500);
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
                if (pace == Pace::whileDrawing)
                    QTRY_VERIFY(f.model.images()->rendering() > 0 || drawn());
                else if (pace == Pace::afterDrawing)
                    QTRY_VERIFY(drawn());
            }
            QVERIFY(bar->value() != before);
            QTRY_VERIFY2(drawn(),
                         qPrintable(QString("at %1 of %2").arg(bar->value()).arg(bar->maximum())));
        }
    }
};

TAMBERLODE_TEST(PreviewScrollingTest)
#include "PreviewScrollingTest.moc"
