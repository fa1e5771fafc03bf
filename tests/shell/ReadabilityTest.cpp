/*
 * Lays out the main window, the export sheet and the settings window under several fonts and
 * palettes and measures the result. Each test takes its rows from addScenes and calls useScene
 * before it builds a widget, because font and palette are set for the whole application; cleanup
 * puts them back after each row. Text is judged by comparing the width it needs with the width the
 * style or layout gives it, colours by contrast ratios taken from palettes or from grabbed images.
 * The free functions at the top do the measuring, and the tests turn their results into failures
 * with a readable message.
 */
#include "TamberlodeApp/shell/ExportSheet.h"
#include "TamberlodeApp/shell/ExportStatementRow.h"
#include "TamberlodeApp/shell/SecondaryWindow.h"
#include "TamberlodeApp/shell/SettingsView.h"
#include "TamberlodeApp/shell/SheetPresenter.h"
#include "TamberlodeApp/shell/TamberlodeApp.h"
#include "TamberlodeApp/window/AppStyle.h"
#include "TamberlodeApp/window/Contrast.h"
#include "TamberlodeApp/window/ElidedLabel.h"
#include "TamberlodeApp/window/FocusFrame.h"
#include "TamberlodeApp/window/GridCells.h"
#include "TamberlodeApp/window/Notice.h"
#include "TamberlodeApp/window/ReadablePalette.h"
#include "TamberlodeApp/window/RowTable.h"
#include "TamberlodeApp/window/StatementHeader.h"
#include "TamberlodeApp/window/StatementList.h"
#include "TamberlodeApp/window/StatementView.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "tests/TestRegistry.h"
#include "tests/support/Schemes.h"
#include "tests/window/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

namespace {

// Three accounts of one statement, two of them numbered alike but for their
// last digit, one a card with amounts in the hundred thousands.
ReviewStatement threeAccounts() {
    // Amounts are in cents, so the first row is -1,234,567.89. The wide values are there to strain
    // the amount and balance columns.
    ReviewStatement statement =
        readyStatement(QStringLiteral("s05_q1_statement_2026-02"),
                       {-123456789, 98765432, -500, 1200, -300, -4567, 20000, -1999});
    statement.accounts[0].number = QStringLiteral("7004330");
    // Both added accounts are built from the same amounts, so they have equally many rows and
    // differ only in number and kind.
    for (const auto &[number, card] :
         QList<std::pair<QString, bool>>{{"7004331", false}, {"9905330", true}}) {
        ReviewAccount account = balancedAccount({-99999999, 45000, -12, 777777});
        account.number = number;
        account.isCard = card;
        statement.accounts.append(account);
    }
    for (ReviewAccount &account : statement.accounts)
        for (qsizetype i = 0; i < account.rows.size(); ++i) {
            // Every row gets a date with two-digit month and day and a page number from 10 up, so
            // that no cell is flattered by short text. The balances are not running totals, only
            // wide numbers: -123456789 cents becomes -864197523, which is -8,641,975.23.
            ReviewRow &row = account.rows[i];
            row.date = Day{2026, 12, 28};
            row.page = 10 + int(i);
            row.balance = row.cents * 7;
        }
    statement.periodStart = Day{2026, 1, 1};
    statement.periodEnd = Day{2026, 12, 31};
    statement.pageSizes = QList<QSizeF>(12, QSizeF(612, 792));
    return statement;
}

// The texts under `root` that show cut: a label, button or combo box
// narrower than its text, a wrapping label shorter than its lines. (Names
// elide in the middle on purpose, their whole text in the tooltip.)
QStringList cutTexts(QWidget *root) {
    // Collects one description for each cut text instead of stopping at the first, so a single
    // failure lists them all. An empty list means that everything fits.
    QStringList cut;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // Visibility is asked relative to root, so children on hidden pages inside it are passed
        // over whether or not root itself is on screen.
        if (!widget->isVisibleTo(root) || qobject_cast<ElidedLabel *>(widget))
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty())
                continue;
            // A wrapping label can always be made narrower, so its width says nothing; what counts
            // is the height its lines need at the present width. Other labels are compared by
            // width alone.
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(label->width()) <= label->height()
                                  : label->sizeHint().width() <= label->width();
            if (!fits)
                text = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // The size hint includes the button's padding and icon, so this is stricter than
            // measuring the text alone.
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                text = button->text();
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            // By default a combo box's hint allows for its other items too, so the current text
            // reported may not be the one that needs the room.
            if (box->sizeHint().width() > box->width())
                text = box->currentText();
        }
        if (!text.isEmpty())
            cut.append(QStringLiteral("%1 “%2” (%3 wide)")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                           .arg(widget->width()));
    }
    return cut;
}

// Whether the grid's header shows its column's title whole.
bool titleWhole(QHeaderView *header, int column) {
    // Rebuilds the option the style works from when it draws a section. The rectangle has to be
    // filled in before the style is asked for the label's part of it, which leaves out the
    // margins.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, header->sectionSize(column), header->height());
    option.section = column;
    option.text = header->model()->headerData(column, Qt::Horizontal).toString();
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    return option.fontMetrics.horizontalAdvance(option.text) <= label.width();
}

// Whether the grid shows the cell's text whole: the item view draws it
// inside the text rectangle less a margin each side, and elides the rest.
bool cellWhole(QTableView *grid, const QModelIndex &index) {
    // The rectangle comes from the column's width and the row's position, so rows scrolled out of
    // view can be measured too. A hidden column would give an empty rectangle, so callers skip
    // those.
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(index);
    option.text = index.data().toString();
    // Without this feature flag the style takes the item to have no text and reserves no room for
    // it.
    option.features = QStyleOptionViewItem::HasDisplay;
    option.font = grid->font();
    option.fontMetrics = grid->fontMetrics();
    const QStyle *style = grid->style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, grid);
    // The same inset the common item view drawing uses. With a metric of 2 the margin is 3, and a
    // text rectangle 80 wide leaves 74 for the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return option.fontMetrics.horizontalAdvance(option.text) <= text.width() - 2 * margin;
}

// The colour most of the symbol's opaque pixels have.
QColor inkOf(const QImage &image) {
    // Half-transparent pixels are left out because smoothed edges would add many blended colours
    // that are not the ink.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255)
                ++counts[pixel.rgb()];
    // Zero has no alpha and so is never a counted key; its count reads as 0 and the first real
    // colour beats it. An image without opaque pixels gives black.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor(most);
}

// The most contrast any of the image's pixels has with `ground`.
double strongestContrast(const QImage &image, const QColor &ground) {
    // 1 is the lowest ratio two colours can have, so an empty image or one all in the ground
    // colour returns 1.
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, contrastRatio(image.pixelColor(x, y), ground));
    return most;
}

// Two decimals, for messages: 3 becomes "3.00:1".
QString ratio(double value) {
    return QString::number(value, 'f', 2) + QStringLiteral(":1");
}

} // namespace

// The windows at the font sizes and in the schemes people use: every date,
// amount, account number and setting shows whole, and every mark, icon and
// secondary text keeps its contrast, measured on the widgets as laid out.
class ReadabilityTest : public QObject {
    Q_OBJECT

    TemporarySettings temporarySettings;
    // The application's font before any scene changed it. useScene copies it and cleanup restores
    // it, so sizes do not carry over between rows.
    QFont original;

    // Four font sizes in two schemes give 8 rows at the smallest frame, or 16 with the first frame
    // as well. The column names must match those fetched in useScene and mainWindow.
    static void addScenes(bool bothSizes) {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        for (const int points : {9, 10, 11, 12})
            for (const bool dark : {false, true})
                for (const QSize size : {MainWindow::firstFrame, MainWindow::minimumFrame}) {
                    if (!bothSizes && size != MainWindow::minimumFrame)
                        continue;
                    QTest::addRow("%d pt, %s, %dx%d", points, dark ? "dark" : "light", size.width(),
                                  size.height())
                        << points << dark << size;
                }
    }

    // Sets the scene of the current row: its font and scheme.
    void useScene() {
        // The fetches read the current row by column name, so this works only in a test whose data
        // function called addScenes.
        QFETCH(int, points);
        QFETCH(bool, dark);
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        QApplication::setPalette(dark ? testing::darkerScheme() : testing::fusionLight());
    }

    static void checkContrast(const QColor &ink, const QColor &ground, double wanted,
                              const QString &what) {
        // A failing QVERIFY2 returns from this helper only: the failure is recorded, but the
        // calling test runs on and may report more.
        const double measured = contrastRatio(ink, ground);
        QVERIFY2(measured >= wanted,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4")
                                .arg(what, ink.name(), ground.name(), ratio(measured))));
    }

private slots:
    void initTestCase() {
        // Has to be read before any scene sets another font. The icon theme and the base style are
        // named here so that the measurements do not follow the desktop's choice; the application
        // takes ownership of the style.
        original = QApplication::font();
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        QApplication::setStyle(new AppStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        keepPaletteReadable();
    }
    // Runs after every data row, also after a failed one, so the next scene starts from the same
    // font and the light palette.
    void cleanup() {
        QApplication::setFont(original);
        QApplication::setPalette(testing::fusionLight());
    }

    void mainWindow_data() { addScenes(true); }
    void mainWindow() {
        useScene();
        QFETCH(QSize, size);
        WindowFixture fixture;
        ReviewStatement statement = threeAccounts();
        *statement.accounts[2].closing -= 250;
        // The model gets a copy. The local statement, its third account now off by 2.50, stays as
        // the reference for row counts, numbers and name below.
        fixture.model.setStatements({statement});
        fixture.window->resize(size);
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        auto *view = fixture.window->findChild<StatementView *>();
        // The view may need some turns of the event loop before it shows the grid, so this polls
        // instead of checking once.
        QTRY_VERIFY(view && view->isVisible() && view->showsGrid());
        StatementHeader *header = view->header();
        QTableView *grid = view->rowTable()->view();
        const QPalette palette = QApplication::palette();

        for (int account = 0; account < statement.accounts.size(); ++account) {
            fixture.model.setAccountIndex(account);
            // The second and third accounts have equally many rows, so between them the count
            // matches at once; running the pending events next lets the rest of the switch settle
            // before anything is measured.
            QTRY_COMPARE(grid->model()->rowCount(), statement.accounts[account].rows.size());
            QCoreApplication::processEvents();

            for (const GridColumn column :
                 {GridColumn::date, GridColumn::amount, GridColumn::balance, GridColumn::page}) {
                // A hidden column has no width to fit a text in and would fail for no reason.
                if (grid->isColumnHidden(int(column)))
                    continue;
                QVERIFY2(
                    titleWhole(grid->horizontalHeader(), int(column)),
                    qPrintable(grid->model()->headerData(int(column), Qt::Horizontal).toString()));
                for (int row = 0; row < grid->model()->rowCount(); ++row) {
                    const QModelIndex index = grid->model()->index(row, int(column));
                    QVERIFY2(cellWhole(grid, index), qPrintable(index.data().toString()));
                }
            }

            // Every account's button shows its distinguishing digits whole,
            // and the one shown is marked at 3:1.
            const QList<QAbstractButton *> buttons = header->accountButtons();
            // Checked first because the loop uses one index for both lists.
            QCOMPARE(buttons.size(), statement.accounts.size());
            for (int i = 0; i < buttons.size(); ++i) {
                QAbstractButton *button = buttons[i];
                // Four digits are enough to tell these accounts apart: 4330, 4331 and 5330.
                QVERIFY2(button->text().endsWith(statement.accounts[i].number.right(4)),
                         qPrintable(button->text()));
                QVERIFY2(button->width() >= button->sizeHint().width(),
                         qPrintable(QStringLiteral("%1 is %2 wide of %3")
                                        .arg(button->text())
                                        .arg(button->width())
                                        .arg(button->sizeHint().width())));
                // A screen reader should meet the buttons as one choice among several: each is a
                // radio button named with the full number, and only the account shown is checked.
                QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(button);
                QCOMPARE(reader->role(), QAccessible::RadioButton);
                QVERIFY(reader->text(QAccessible::Name).endsWith(statement.accounts[i].number));
                QCOMPARE(reader->state().checked, i == account);
            }
            QAbstractButton *shown = buttons[account];
            const QImage drawn = shown->grab().toImage();
            // The mark is sampled two pixels in from the left edge at half height, so moving it
            // elsewhere on the button means changing this point.
            checkContrast(drawn.pixelColor(2, drawn.height() / 2), palette.color(QPalette::Window),
                          3.0, QStringLiteral("account shown"));
        }

        // Secondary text on a banner reads on the banner's tint.
        for (Notice *banner : view->findChildren<Notice *>()) {
            if (!banner->isVisible())
                continue;
            const QImage drawn = banner->grab().toImage();
            // The tint is taken from the drawn banner, near its left edge and clear of the labels,
            // because the palette's window colour is not what lies behind this text.
            const QColor tint = drawn.pixelColor(4, drawn.height() / 2);
            // Secondary labels are recognised by their foreground role; a label that takes its
            // colour in another way is not measured here.
            for (const QLabel *label : banner->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty() &&
                    label->foregroundRole() == QPalette::PlaceholderText)
                    checkContrast(label->palette().color(QPalette::PlaceholderText), tint, 4.5,
                                  QStringLiteral("banner text “%1”").arg(label->text()));
        }

        // The selected statement's lines read on the selection.
        auto *list = fixture.window->findChild<StatementList *>();
        QListView *lines = list->view();
        // The rectangle is in viewport coordinates, which is why the viewport is grabbed and not
        // the whole list. The sample lies just inside the right edge, to meet the selection's fill
        // and not the text.
        const QRect selected =
            lines->visualRect(lines->selectionModel()->selectedIndexes().value(0));
        const QImage listed = lines->viewport()->grab().toImage();
        checkContrast(palette.color(QPalette::HighlightedText),
                      listed.pixelColor(selected.right() - 2, selected.center().y()), 4.5,
                      QStringLiteral("selected statement"));

        // The sidebar's flat button shows a focus mark at 3:1 on its ground.
        QPushButton *open = list->findChild<QPushButton *>();
        // Grabbed before the focus moves, as the picture to compare with.
        const QImage unfocused = open->grab().toImage();
        lines->setFocus();
        // Focus arrives by real Tab presses because a mark may be drawn for keyboard focus only.
        // The limit of 100 ends the loop if the button cannot be reached, and the check after it
        // then fails.
        for (int tab = 0; tab < 100 && !open->hasFocus(); ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(open->hasFocus());
        const QImage focusedButton = open->grab().toImage();
        // Whatever differs between the two pictures is taken as the focus mark. More changed
        // pixels than the button is wide are required, so a button 120 wide needs at least 121,
        // and the strongest change must reach 3:1 against the pixel it replaced.
        int changed = 0;
        double markContrast = 1;
        for (int y = 0; y < unfocused.height(); ++y)
            for (int x = 0; x < unfocused.width(); ++x)
                if (focusedButton.pixel(x, y) != unfocused.pixel(x, y)) {
                    ++changed;
                    markContrast =
                        std::max(markContrast, contrastRatio(focusedButton.pixelColor(x, y),
                                                             unfocused.pixelColor(x, y)));
                }
        QVERIFY2(
            changed > open->width() && markContrast >= 3.0,
            qPrintable(
                QStringLiteral("%1 pixels changed, at %2").arg(changed).arg(ratio(markContrast))));

        // An unchecked box's frame stands out from the window at 3:1.
        QCheckBox *box = view->findChild<QCheckBox *>();
        // A checked box would be filled, and the fill could hide a frame that is too faint.
        QVERIFY(box && box->isVisible() && !box->isChecked());
        QStyleOptionButton boxOption;
        boxOption.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &boxOption, box);
        const QImage boxDrawn = box->grab(indicator).toImage();
        // The strongest pixel decides, since the inside of an empty box may be close to the
        // window's colour.
        const double frame = strongestContrast(boxDrawn, palette.color(QPalette::Window));
        QVERIFY2(frame >= 3.0, qPrintable(QStringLiteral("check box frame at ") + ratio(frame)));

        QCOMPARE(header->titleLabel()->text(), statement.name);
        // The two differ once the subtitle is elided, so equality means it shows whole even in the
        // smallest frame.
        QCOMPARE(header->subtitleLabel()->text(), header->subtitleLabel()->fullText());

        // Secondary text and every command's icon read on the window.
        checkContrast(header->subtitleLabel()->palette().color(QPalette::PlaceholderText),
                      palette.color(QPalette::Window), 4.5, QStringLiteral("subtitle"));
        for (QToolButton *button : fixture.window->findChildren<QToolButton *>()) {
            // The toolbar's overflow arrow is the style's own.
            if (button->icon().isNull() || !button->isVisible() || !button->isEnabled() ||
                button->objectName() == u"qt_toolbar_ext_button")
                continue;
            // Rendered from the icon at the size the button uses, so hovering or a pressed state
            // cannot change the colour measured.
            const QImage icon = button->icon().pixmap(button->iconSize(), QIcon::Normal).toImage();
            checkContrast(inkOf(icon), palette.color(QPalette::Window), 3.0,
                          QStringLiteral("icon of ") + button->text());
        }

        // The style marks a control reached with Tab in the mark colour, at 3:1.
        QToolButton *add = view->rowTable()->barButtons().first();
        // The style is asked to draw the mark directly on a plain image, without moving the focus.
        // The keyboard flag is set beside the focus flag to stand for focus that came by Tab.
        QStyleOptionFocusRect focus;
        focus.initFrom(add);
        focus.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        QImage focused(add->size(), QImage::Format_ARGB32);
        focused.fill(focus.palette.color(QPalette::Window));
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&focused);
            add->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, add);
        }
        const QColor mark = markColor(focus.palette);
        checkContrast(mark, focus.palette.color(QPalette::Window), 3.0,
                      QStringLiteral("focus mark"));
        int marked = 0;
        // Counts exact matches with the mark colour only, so blended edge pixels do not help. The
        // contrast check above would already have reported a mark in the ground's own colour,
        // which would make every pixel match.
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                marked += focused.pixel(x, y) == mark.rgb() ? 1 : 0;
        QVERIFY2(marked > focused.width(), qPrintable(QString::number(marked)));
    }

    void exportSheet_data() { addScenes(false); }
    void exportSheet() {
        useScene();
        QWidget window;
        // The sheet's parent has the smallest frame, the tightest case for its texts.
        window.resize(MainWindow::minimumFrame);
        window.show();
        AppModel model(false);
        ReviewStatement gap = threeAccounts();
        *gap.accounts[1].closing -= 250;
        // One statement with a gap and one that balances, so that rows in different states have
        // their colours measured.
        model.setStatements({gap, readyStatement(QStringLiteral("March"))});
        // Created before the sheet is asked for, so that it is there to present it, and declared
        // after the model and window it refers to, so that it is destroyed first.
        SheetPresenter presenter(model, &window);
        model.showExportSheet(true);
        ExportSheet *sheet = presenter.exportSheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Pending changes and layout have to be through before widths are read.
        sheet->flush();
        QCoreApplication::processEvents();
        const QStringList cut = cutTexts(sheet);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        const QPalette palette = QApplication::palette();
        // The row names a colour by role, and color() resolves it in the scene's palette. The
        // row's name goes into the message.
        for (const ExportStatementRow *row : sheet->statementRows())
            checkContrast(color(row->content().color, palette), palette.color(QPalette::Window),
                          4.5, row->content().name);
    }

    void settingsWindow_data() { addScenes(false); }
    void settingsWindow() {
        useScene();
        TamberlodeApp app({});
        app.showSettings();
        SecondaryWindow *window = app.settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *tabs = window->findChild<QTabWidget *>();
        // Each page is made current and given a turn of the event loop first, because a page not
        // yet shown may not have its final layout.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            // Only the current page is searched, and the tab's title in the message tells which
            // one failed.
            const QStringList cut = cutTexts(tabs->currentWidget());
            QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(tab) + QStringLiteral(": ") +
                                               cut.join(QStringLiteral("; "))));
        }
    }
};

TAMBERLODE_TEST(ReadabilityTest)
#include "ReadabilityTest.moc"
