/*
 * Opens the sample statements, exports one of them through the export sheet in five formats, and
 * compares each written file with what Exporter makes directly from the same statement and
 * options. One window, model and presenter serve all the rows, so ticks and options set for one
 * format are still there for the next. The save dialog is scripted: the test names the path,
 * presses Return and waits for the model's export summary.
 */
#include "TamberlodeApp/shell/CheckRow.h"
#include "TamberlodeApp/shell/ExportSheet.h"
#include "TamberlodeApp/shell/ExportStatementRow.h"
#include "TamberlodeApp/shell/SampleOpener.h"
#include "TamberlodeApp/shell/SheetPresenter.h"
#include "TamberlodeKit/export/Exporter.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

Q_DECLARE_METATYPE(ExportFormat)

// A sample opened as a user would, exported through the sheet in every
// format: the files hold what the export writers make of the statement.
class ExportEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings;
    QTemporaryDir samples;
    QTemporaryDir out;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AppModel> model;
    // Neither pointer is deleted by this class; dialogs is the address of what script returns by
    // reference.
    SheetPresenter *presenter = nullptr;
    ScriptedDialogs *dialogs = nullptr;

    // The OFX header's server time is the moment of writing.
    static QByteArray withoutServerTime(QByteArray data) {
        // The file and the expected data are made at different moments, so their times can differ.
        // The tag goes together with the digits after it; data without the tag keeps its whole
        // text.
        static const QRegularExpression serverTime(QStringLiteral("<DTSERVER>[0-9.:\\[\\]+-]*"));
        return QString::fromUtf8(data).remove(serverTime).toUtf8();
    }

private slots:
    void initTestCase() {
        // The settings are redirected before the model exists.
        useTemporarySettings(settings);
        window = std::make_unique<QWidget>();
        window->show();
        model = std::make_unique<AppModel>(false);
        dialogs = &script(*model);
        presenter = new SheetPresenter(*model, window.get());
        SampleOpener::openSampleStatements(*model, samples.path());
        // The list reaching three statements and the reads finishing are waited for separately;
        // the name is looked up only after both.
        QTRY_COMPARE(model->statements().size(), 3);
        QVERIFY(readsFinish(*model));
        for (const ReviewStatement &statement : model->statements())
            if (statement.name == "Riverbend Checking March 2026")
                model->setSelectedID(statement.id);
        QVERIFY(model->selected());
    }
    void cleanupTestCase() {
        model.reset();
        window.reset();
    }

    void everyFormat_data() {
        // choice is the button's place among the radio buttons of the format box. If the buttons
        // change order, the check of the model's format fails.
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<int>("choice");
        QTest::newRow("csv") << ExportFormat::csv << 0;
        QTest::newRow("quickBooks3") << ExportFormat::quickBooks3 << 1;
        QTest::newRow("quickBooks4") << ExportFormat::quickBooks4 << 2;
        QTest::newRow("xero") << ExportFormat::xero << 3;
        QTest::newRow("ofx") << ExportFormat::ofx << 4;
    }
    void everyFormat() {
        QFETCH(ExportFormat, format);
        QFETCH(int, choice);
        model->showExportSheet(false);
        ExportSheet *sheet = presenter->exportSheet();
        QVERIFY(sheet);
        sheet->findChild<QWidget *>("format")->findChildren<QRadioButton *>().at(choice)->click();
        sheet->flush();
        QCOMPARE(model->exportOptions().format, format);
        // Whatever the sample asks the user to confirm is confirmed in the sheet.
        for (CheckRow *check : sheet->statementRows().first()->checkRows())
            if (!check->isChecked())
                check->box()->click();
        sheet->flush();
        QVERIFY(sheet->exportButton()->isEnabled());

        const QString path = out.filePath(rawValue(format) + "." + fileExtension(format));
        dialogs->saveFile = QUrl::fromLocalFile(path);
        // Cleared first, so that the wait below can only be ended by this export's summary.
        model->setExportSummary(std::nullopt);
        QTest::keyClick(sheet, Qt::Key_Return);
        QTRY_VERIFY(model->exportSummary().has_value());
        QVERIFY(!model->showExport());
        QCOMPARE(model->exportSummary()->location, QUrl::fromLocalFile(path));

        // Built after the export from the model's present state, so the ticks made in the sheet
        // are part of the expected statement too.
        const QList<ExportFile> expected =
            Exporter::exportFiles({*model->selected()}, model->exportOptions(),
                                  AppModel::exportLabels(), QDateTime::currentDateTime());
        QCOMPARE(expected.size(), 1);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray data = written.readAll();
        // Two empty results would compare equal; the minimum size rules that out.
        QVERIFY(data.size() > 100);
        QCOMPARE(withoutServerTime(data), withoutServerTime(expected.first().data));
        QCOMPARE(model->exportSummary()->rows, expected.first().rows);
        model->setExportSummary(std::nullopt);
    }
};

TAMBERLODE_TEST(ExportEndToEndTest)
#include "ExportEndToEndTest.moc"
