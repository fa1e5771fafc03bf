/*
 * Lets the user choose how statements are exported and shows which of them are ready, as a view on
 * the app model that holds no options of its own. A click passes through change() into the model,
 * and the model's signals then request a refresh, which writes the values back into the controls,
 * updates the statement rows and fits the height. The setters used for that do not emit the
 * signals connected to user choices, so a refresh never edits the options. The constructor builds
 * the form once; later only the statement rows are replaced.
 */
#include "TamberlodeApp/shell/ExportSheet.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/shell/CalloutNote.h"
#include "TamberlodeApp/shell/CheckRow.h"
#include "TamberlodeApp/shell/ExportForm.h"
#include "TamberlodeApp/shell/ExportStatementRow.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/export/Exporter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tamberlode {

namespace {

// A format's position here is the id of its radio button, so the order must match the texts in
// makeForm. A new format needs an entry in both: for one not listed, indexOf gives -1 and
// refreshForm finds no button.
const QList<ExportFormat> formats{ExportFormat::csv, ExportFormat::quickBooks3,
                                  ExportFormat::quickBooks4, ExportFormat::xero, ExportFormat::ofx};
// Positions here and in `dateFormats` are combo box indexes, under the same rule.
const QList<AmountStyle> amountStyles{AmountStyle::signedAmount, AmountStyle::debitCredit};
const QList<ExportDateFormat> dateFormats{ExportDateFormat::us, ExportDateFormat::dayFirst,
                                          ExportDateFormat::iso};

// One row with a category anywhere is enough. It lets the Category toggle appear even when
// suggestions are off, since there is something to write.
bool anyCategory(const QList<ReviewStatement> &statements) {
    return std::any_of(statements.begin(), statements.end(), [](const ReviewStatement &s) {
        return std::any_of(s.accounts.begin(), s.accounts.end(), [](const ReviewAccount &a) {
            return std::any_of(a.rows.begin(), a.rows.end(),
                               [](const ReviewRow &r) { return r.category.has_value(); });
        });
    });
}

} // namespace

// The form and the statements column are built before the width is set, because the width is taken
// from theirs, and the height depends on the width in turn. The refresh comes last, as it touches
// controls from the whole sheet.
ExportSheet::ExportSheet(AppModel &model, QWidget *parent)
    : QDialog(parent), m_model(model), m_refresh(new QueuedRefresh(this, [this] { refresh(); })) {
    setObjectName(QStringLiteral("ExportSheet"));
    setWindowModality(Qt::WindowModal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont title = m_title->font();
    title.setPointSizeF(title.pointSizeF() * 1.35);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    column->addWidget(m_title);

    auto *columns = new QHBoxLayout;
    // This gap and the outer margins, 22 on each side, come back as 22 + 44 in the fixed width
    // below; change them together.
    columns->setSpacing(22);
    QWidget *form = makeForm();
    QWidget *statements = makeStatementsColumn();
    columns->addWidget(form, 0, Qt::AlignTop);
    columns->addWidget(statements, 0, Qt::AlignTop);
    columns->addStretch();
    // As wide as the two columns need in the font of the day.
    setFixedWidth(
        std::max(minimumSheetWidth, form->minimumWidth() + statements->minimumWidth() + 22 + 44));
    // The room a shorter form leaves stays beside and under the columns.
    column->addLayout(columns, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(6);
    auto *info = new QLabel(this);
    info->setPixmap(symbolIcon(QStringLiteral("info.circle")).pixmap(14, 14));
    // A picture beside the note, not an empty text.
    Desktop::setAccessibleRole(info, QAccessible::Graphic);
    footer->addWidget(info);
    footer->addWidget(
        calloutNote(
            uiText("%@ converts what your statement says. Check the file before you import it.",
                   {appName()}),
            this),
        1);
    column->addLayout(footer);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(uiText("Cancel"), this);
    // Return must stay with the export button even while Cancel has the focus.
    m_cancel->setAutoDefault(false);
    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_export);
    column->addLayout(buttons);

    // QDialog cancels on Escape; the model hears of it through `finished`.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The click goes straight to the model; nothing is accepted or closed by this connection.
    connect(m_export, &QPushButton::clicked, &m_model, &AppModel::exportStatements);

    // Each of these can change the form, the rows or both. They only request a refresh, so a
    // signal sent from within a control's click does not rebuild widgets during that click. The
    // list compiles only while all its signals have the same signature.
    for (auto signal : {&AppModel::statementsChanged, &AppModel::selectedIDChanged,
                        &AppModel::exportAllChanged, &AppModel::exportOptionsChanged,
                        &AppModel::suggestCategoriesChanged, &AppModel::aiStatusChanged})
        connect(&m_model, signal, m_refresh, &QueuedRefresh::request);
    // The first refresh runs directly, so the sheet has its texts, rows and height before it is
    // shown.
    refresh();
}

void ExportSheet::flush() {
    m_refresh->flush();
}

// Edits a copy and hands it back whole, so the model sees one complete change and can announce it.
// No control is touched here; they follow through exportOptionsChanged and the refresh.
void ExportSheet::change(const std::function<void(ExportOptions &)> &edit) {
    ExportOptions options = m_model.exportOptions();
    edit(options);
    m_model.setExportOptions(options);
}

// Each button's id is its position in `choices`, which the idClicked handlers use as an index. The
// buttons are made without a parent: `into` must already belong to a widget, which then adopts
// them.
QButtonGroup *ExportSheet::radioGroup(const QStringList &choices, QVBoxLayout *into) {
    auto *group = new QButtonGroup(this);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto *button = new QRadioButton(choices.at(i));
        group->addButton(button, int(i));
        into->addWidget(button);
    }
    return group;
}

// A pointer to member lets one function serve every yes/no option: &ExportOptions::includePage
// makes a box that edits just that field.
QCheckBox *ExportSheet::toggle(const QString &text, bool ExportOptions::*field, const char *name,
                               QWidget *parent) {
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    // `clicked` comes only from the user, unlike `toggled`, which the setChecked calls in
    // refreshForm would also set off. `field` is captured by value because it is gone by the time
    // of a click.
    connect(box, &QCheckBox::clicked, this,
            [this, field](bool on) { change([&](ExportOptions &o) { o.*field = on; }); });
    return box;
}

// Rows appear in the order of the addRow calls, and m_form must exist before the first. Every
// control is created here whatever the format; showForm later hides those that do not apply.
QWidget *ExportSheet::makeForm() {
    auto *form = new QWidget(this);
    m_form = new QGridLayout(form);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setColumnStretch(1, 1);

    auto *formatBox = new QWidget(form);
    formatBox->setObjectName(QStringLiteral("format"));
    auto *formatColumn = new QVBoxLayout(formatBox);
    formatColumn->setContentsMargins(0, 0, 0, 0);
    m_format = radioGroup({uiText("CSV (spreadsheet)"), uiText("QuickBooks Online, 3 columns"),
                           uiText("QuickBooks Online, 4 columns"), uiText("Xero"),
                           uiText("OFX (Quicken, money apps)")},
                          formatColumn);
    // Empty for now: showForm sets its text and reserveCaption its height, once the form has its
    // width.
    m_caption = calloutNote(QString(), formatBox);
    m_caption->setObjectName(QStringLiteral("formatCaption"));
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    formatColumn->addWidget(m_caption);
    addRow(uiText("Format"), formatBox);
    connect(m_format, &QButtonGroup::idClicked, this,
            [this](int id) { change([&](ExportOptions &o) { o.format = formats.at(id); }); });

    m_amounts = new QComboBox(form);
    m_amounts->setObjectName(QStringLiteral("amounts"));
    m_amounts->addItems(
        {uiText("One column (money out negative)"), uiText("Money Out and Money In columns")});
    addRow(uiText("Amounts"), m_amounts);
    // `activated`, like `clicked`, reports only the user's choice, so setCurrentIndex in the
    // refresh does not write back.
    connect(m_amounts, &QComboBox::activated, this, [this](int index) {
        change([&](ExportOptions &o) { o.amountStyle = amountStyles.at(index); });
    });

    m_alsoInclude = new QWidget(form);
    m_alsoInclude->setObjectName(QStringLiteral("alsoInclude"));
    auto *include = new QVBoxLayout(m_alsoInclude);
    include->setContentsMargins(0, 0, 0, 0);
    include->setSpacing(4);
    m_balance = toggle(uiText("Running balance"), &ExportOptions::includeBalance, "includeBalance",
                       m_alsoInclude);
    m_account = toggle(uiText("Account number"), &ExportOptions::includeAccount, "includeAccount",
                       m_alsoInclude);
    m_statement = toggle(uiText("Statement name"), &ExportOptions::includeStatement,
                         "includeStatement", m_alsoInclude);
    m_page =
        toggle(uiText("Page number"), &ExportOptions::includePage, "includePage", m_alsoInclude);
    m_category = toggle(uiText("Category (rows that have one)"), &ExportOptions::includeCategory,
                        "includeCategory", m_alsoInclude);
    for (QCheckBox *box : {m_balance, m_account, m_statement, m_page, m_category})
        include->addWidget(box);
    addRow(uiText("Also include"), m_alsoInclude);

    m_mixNote = calloutNote(uiText("This file holds more than one account, so it always has the "
                                   "Account column (and Statement, for several statements)."),
                            form);
    m_mixNote->setObjectName(QStringLiteral("mixNote"));
    addRow(QString(), m_mixNote);

    m_guard = toggle(uiText("Protect cells from spreadsheet formulas"),
                     &ExportOptions::guardFormulas, "guardFormulas", form);
    m_guard->setToolTip(uiText("A description starting with = + - or @ gets an apostrophe in "
                               "front, so a spreadsheet shows it as text."));
    addRow(QString(), m_guard);

    m_dates = new QComboBox(form);
    m_dates->setObjectName(QStringLiteral("dates"));
    m_dates->addItems({uiText("MM/DD/YYYY"), uiText("DD/MM/YYYY"), uiText("YYYY-MM-DD")});
    addRow(uiText("Dates"), m_dates);
    connect(m_dates, &QComboBox::activated, this, [this](int index) {
        change([&](ExportOptions &o) { o.dateFormat = dateFormats.at(index); });
    });

    m_reverse = toggle(uiText("Reverse signs (money out positive)"), &ExportOptions::reverseSigns,
                       "reverseSigns", form);
    m_reverse->setToolTip(
        uiText("Some accounts import the other way round. Use it if your import comes out "
               "reversed."));
    addRow(QString(), m_reverse);

    m_filesBox = new QWidget(form);
    m_filesBox->setObjectName(QStringLiteral("files"));
    m_filesBox->setToolTip(
        uiText("An import file goes into one bank account, so different accounts never share a "
               "file."));
    auto *filesColumn = new QVBoxLayout(m_filesBox);
    filesColumn->setContentsMargins(0, 0, 0, 0);
    // The second choice stays blank here because its wording depends on the format; showForm fills
    // it in.
    m_files = radioGroup({uiText("One file per statement"), QString()}, filesColumn);
    addRow(uiText("Files"), m_filesBox);
    connect(m_files, &QButtonGroup::idClicked, this,
            [this](int id) { change([&](ExportOptions &o) { o.merged = id == 1; }); });

    // Rows are laid out from the top; the space left over stays below them.
    m_form->setRowStretch(m_form->rowCount(), 1);
    // Must come after the last addRow and before the width below, which includes the label column.
    fixLabelColumn();
    // Wide enough for its widest control whole; sentences wrap to it.
    int controls = 0;
    for (const QWidget *field : std::as_const(m_fields))
        if (!qobject_cast<const QLabel *>(field))
            controls = std::max(controls, field->sizeHint().width());
    // With labels 90 wide, a gap of 6 and a widest control of 300, the form becomes 396 wide, or
    // minimumFormWidth if that is more.
    form->setFixedWidth(std::max(minimumFormWidth, m_form->columnMinimumWidth(0) +
                                                       m_form->horizontalSpacing() + controls));
    return form;
}

// Puts `field` in the next free row, with its label, if any, in the column before it. The field is
// remembered for the width measurement and the label for showRow, so a control added to the grid
// in another way would miss both.
void ExportSheet::addRow(const QString &text, QWidget *field) {
    const int row = m_form->rowCount();
    m_form->addWidget(field, row, 1);
    m_fields.append(field);
    if (text.isEmpty())
        return; // a control that names itself
    auto *label = new QLabel(text, field->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Screen readers name the control, or the group of choices, by its label.
    // A combo box keeps Qt's own reading: on Linux its name is its choice, so
    // that a change is announced, and readers say the label tied here first.
    label->setBuddy(field);
    // A plain QWidget takes no focus while a combo box does, so this picks out the containers.
    if (field->focusPolicy() == Qt::NoFocus) // a box of choices
        Desktop::setAccessibleRole(field, QAccessible::Grouping);
    // The label stands level with the first line of its control.
    const QWidget *firstLine = field;
    // For a box of choices the first line is its first button, not the whole box, whose middle
    // would lie far too low.
    if (const QLayout *inner = field->layout();
        inner && inner->count() > 0 && inner->itemAt(0)->widget())
        firstLine = inner->itemAt(0)->widget();
    // A control 30 high beside a label 20 high pushes the text down by 5. A control lower than the
    // label gives 0 rather than a negative margin.
    if (!qobject_cast<const QLabel *>(firstLine))
        label->setContentsMargins(
            0, std::max(0, (firstLine->sizeHint().height() - label->sizeHint().height()) / 2), 0,
            0);
    m_form->addWidget(label, row, 0);
    m_labels.insert(field, label);
}

// A grid column shrinks when its widest label is hidden. Taking the minimum from all labels, shown
// or not, keeps the controls from moving sideways as the format changes, and keeps the width
// reserveCaption works with constant.
void ExportSheet::fixLabelColumn() {
    int labelWidth = 0;
    for (const QLabel *label : std::as_const(m_labels))
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    m_form->setColumnMinimumWidth(0, labelWidth);
}

// Gives the caption the height of the taller of its two wordings, so ticking "Reverse signs" does
// not move the controls below it. The width is what the form leaves beside the labels: 396 - 90 -
// 6 = 300. Measuring leaves the reversed wording in the label, so the caller must set the right
// text afterwards.
void ExportSheet::reserveCaption(ExportFormat format) {
    const int width = m_form->parentWidget()->width() - m_form->columnMinimumWidth(0) -
                      m_form->horizontalSpacing();
    // A label's height for a width never falls below its minimum: drop the
    // last format's reserve before measuring.
    m_caption->setMinimumHeight(0);
    int height = 0;
    for (const bool reversed : {false, true}) {
        m_caption->setText(formatCaption(format, reversed));
        height = std::max(height, m_caption->heightForWidth(width));
    }
    m_caption->setFixedHeight(height);
}

// Label and field must go together, or the row would keep its height. Fields added without a label
// have no entry, and value() then gives null.
void ExportSheet::showRow(QWidget *field, bool shown) {
    if (QLabel *label = m_labels.value(field))
        label->setVisible(shown);
    field->setVisible(shown);
}

QWidget *ExportSheet::makeStatementsColumn() {
    auto *box = new QWidget(this);
    // The width grows with the font: 44 characters averaging 8 pixels need 352, while at 7 they
    // need 308 and the minimum of 330 applies.
    box->setFixedWidth(std::max(330, 44 * fontMetrics().averageCharWidth()));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QLabel(uiText("Statements"), box);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    column->addWidget(heading);

    auto *scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("statements"));
    scroll->setMinimumHeight(260);
    scroll->setMaximumHeight(320);
    // The inner widget follows the width of the view, so the rows have to fit it and no sideways
    // scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Its boxes take the focus, and scroll into view as they do.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *inner = new QWidget(scroll);
    m_rowsColumn = new QVBoxLayout(inner);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(8);
    // This stretch stays the last item and holds the rows at the top; refreshStatements inserts
    // before it.
    m_rowsColumn->addStretch();
    scroll->setWidget(inner);
    column->addWidget(scroll);
    return box;
}

// refreshForm sets only values; which controls show is settled in fitHeight, through showForm.
// That step comes last because it measures the texts and rows the first two have put in place.
void ExportSheet::refresh() {
    refreshForm();
    refreshStatements();
    fitHeight();
}

int ExportSheet::contentHeight() {
    // Nested layouts settle through posted requests: settle them first, so the
    // height counts what shows now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLayout *content = layout();
    // Makes the sheet's own layout count the controls just shown or hidden.
    content->activate();
    // Wrapped sentences get taller as they get narrower, so the height is asked for at the sheet's
    // fixed width.
    return content->hasHeightForWidth() ? content->totalHeightForWidth(width())
                                        : content->totalSizeHint().height();
}

// Shows the form for each format in turn, with the other options as they are, and keeps the
// greatest height. If the formats need 610, 540, 540, 520 and 430, the sheet is 610 high for all
// of them and does not jump when the user switches. The form for the real options must be shown
// again before returning.
void ExportSheet::fitHeight() {
    const ExportOptions &options = m_model.exportOptions();
    int tallest = 0;
    m_measuring = true;
    for (const ExportFormat format : formats) {
        ExportOptions other = options;
        other.format = format;
        showForm(other);
        tallest = std::max(tallest, contentHeight());
    }
    showForm(options);
    // Cleared before the focus check below, whose focusNextPrevChild would otherwise return
    // without moving anything.
    m_measuring = false;
    setFixedHeight(tallest);
    // A control the form for these options hides gives up the focus.
    if (const QWidget *focused = focusWidget(); focused && !focused->isVisible())
        focusNextPrevChild(true);
}

bool ExportSheet::focusNextPrevChild(bool next) {
    // Hiding the focused control while another format's form is measured
    // would move the focus on, and the next key would change another option.
    if (m_measuring)
        return true;
    return QDialog::focusNextPrevChild(next);
}

// Answers for any options passed in, reading the rest from the model and nothing from the
// controls, so fitHeight can ask about formats that are not chosen.
ExportForm ExportSheet::formFor(const ExportOptions &options) const {
    const QList<ReviewStatement> candidates = m_model.exportCandidates();
    const bool exportAll = m_model.exportAll();
    const bool categoryWanted = (m_model.suggestCategories() && m_model.aiStatus().isAvailable()) ||
                                anyCategory(candidates);
    // The hidden "Files" choice keeps its value, so `merged` may still be set when a single
    // statement is exported. It counts here only with exportAll; otherwise the note on several
    // accounts could show because of a choice the user cannot see.
    ExportOptions mixing = options;
    mixing.merged = options.merged && exportAll;
    return ExportForm::of(options, exportAll, categoryWanted,
                          Exporter::mixesAccounts(candidates, mixing));
}

void ExportSheet::showForm(const ExportOptions &options) {
    const ExportForm form = formFor(options);
    // Comes before setText, because measuring overwrites the caption.
    reserveCaption(options.format);
    m_caption->setText(formatCaption(options.format, options.reverseSigns));
    m_files->button(1)->setText(form.mergedChoice);
    showRow(m_amounts, form.amounts);
    showRow(m_alsoInclude, form.alsoInclude);
    // This box is one of several inside the "Also include" row, so it is hidden by itself, without
    // showRow.
    m_category->setVisible(form.category);
    showRow(m_mixNote, form.mixNote);
    showRow(m_guard, form.guardFormulas);
    showRow(m_dates, form.dates);
    showRow(m_filesBox, form.files);
}

// Copies the model's options into all controls, hidden ones too, so a control that reappears with
// another format already shows its current value.
void ExportSheet::refreshForm() {
    const ExportOptions &options = m_model.exportOptions();
    const QList<ReviewStatement> candidates = m_model.exportCandidates();

    m_title->setText(exportSheetTitle(m_model.exportAll(), candidates.size()));
    setWindowTitle(m_title->text());
    m_format->button(int(formats.indexOf(options.format)))->setChecked(true);
    m_amounts->setCurrentIndex(int(amountStyles.indexOf(options.amountStyle)));
    m_balance->setChecked(options.includeBalance);
    m_account->setChecked(options.includeAccount);
    m_statement->setChecked(options.includeStatement);
    m_page->setChecked(options.includePage);
    m_category->setChecked(options.includeCategory);
    m_guard->setChecked(options.guardFormulas);
    m_dates->setCurrentIndex(int(dateFormats.indexOf(options.dateFormat)));
    m_reverse->setChecked(options.reverseSigns);
    // The group is exclusive, so checking one button clears the other.
    m_files->button(options.merged ? 1 : 0)->setChecked(true);
}

// Brings the rows in line with the candidates, then the Tab order and the export button, which
// depend on them. Ids are compared in order: the same statements in another order also rebuild the
// rows.
void ExportSheet::refreshStatements() {
    const QList<ReviewStatement> candidates = m_model.exportCandidates();
    QList<QUuid> ids;
    for (const ReviewStatement &statement : candidates)
        ids.append(statement.id);
    QList<QUuid> shown;
    for (const ExportStatementRow *row : m_rows)
        shown.append(row->statementID());
    // Rows are updated in place while the same statements are covered; this
    // runs queued, so a box that was just clicked is never deleted under it.
    if (ids != shown) {
        // Deleting a widget takes it out of its layout, so only the stretch is left. The list is
        // cleared at once, as its pointers are now dangling.
        qDeleteAll(m_rows);
        m_rows.clear();
        for (const QUuid &id : ids) {
            auto *row = new ExportStatementRow(m_model, id);
            // The last place belongs to the stretch: the first row goes in at 0 while the count is
            // 1, the second at 1 while it is 2.
            m_rowsColumn->insertWidget(m_rowsColumn->count() - 1, row);
            m_rows.append(row);
        }
    }
    qsizetype ready = 0;
    // Rows and candidates now have the same length and order, so one index serves both.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        m_rows.at(i)->setContent(ExportRowContent::of(candidates.at(i)));
        ready += candidates.at(i).readyToExport() ? 1 : 0;
    }
    // Tab goes through the confirmations, made after them, before the buttons.
    QWidget *last = nullptr;
    // Ends on the last box of the last row that has one; rows without boxes leave `last` alone.
    for (const ExportStatementRow *row : std::as_const(m_rows))
        for (const CheckRow *check : row->checkRows())
            last = check->box();
    // With no box at all there is nothing to put before the buttons, and the order stays as it
    // was.
    if (last) {
        setTabOrder(last, m_cancel);
        setTabOrder(m_cancel, m_export);
    }
    m_export->setText(exportButtonLabel(ready, candidates.size()));
    // One ready statement is enough to export; the label then says how many of the candidates are
    // ready.
    m_export->setEnabled(ready > 0);
}

} // namespace tamberlode
