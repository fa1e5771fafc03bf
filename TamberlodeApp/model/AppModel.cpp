/*
 * Keeps the open statements, what is selected in them, the settings and the state of exports and
 * suggestions, and emits a signal when one of them changes. changeStatements edits the statements
 * and then repairs the selection; a new selection resets the account, and a new account clears the
 * selected rows. The setters of the settings also write them to QSettings when the model persists.
 * What is derived, such as the current account or the rows to show, is worked out from this state
 * at each call and not stored.
 */
#include "TamberlodeApp/model/AppModel.h"

#include "AIKit/OnDeviceAI.h"
#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/model/Localized.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/model/SuggestionRun.h"

#include <QSettings>

#include <algorithm>

namespace tamberlode {

namespace {

// Names in the stored settings: with one changed, what was saved under the old name is no longer
// found.
const QString dateOrderKey = QStringLiteral("dateOrder");
const QString suggestKey = QStringLiteral("suggestCategories");
const QString exportOptionsKey = QStringLiteral("exportOptions");

// Assigns and reports whether the value changed, emitting the signal if so.
template <typename T> bool assign(AppModel *model, T &field, T value, void (AppModel::*changed)()) {
    // An equal value emits nothing, so a view that writes back what it was just told does not
    // start a loop.
    if (field == value)
        return false;
    // Stored before the signal, so that slots read the new value.
    field = std::move(value);
    (model->*changed)();
    return true;
}

// A stored Boolean: a real one, or the text an INI file gives back.
std::optional<bool> storedBool(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any other text, or a missing key, gives no value, and loadSettings then leaves the setting
    // as it is.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The options as they are stored: `reverseSigns` is chosen per export.
ExportOptions storedForm(ExportOptions options) {
    options.reverseSigns = false;
    return options;
}

} // namespace

AppModel::AppModel(bool persist, QObject *parent)
    : QObject(parent), m_persist(persist), m_images(new PageImages(this)),
      m_aiStatus(OnDeviceAI::availability()) {
    m_suggestPool.setMaxThreadCount(2);
    // The page images of files no open statement shows any more are let go.
    connect(this, &AppModel::statementsChanged, m_images,
            [this] { m_images->follow(m_statements); });
    if (m_persist)
        loadSettings();
}

AppModel::~AppModel() {
    // A suggestion call gives up when asked; then its pool finishes what it
    // holds before the model's state goes away (no task touches it anyway).
    // Reads are not waited for: no read may hold the application, and a read
    // whose model is gone delivers nothing.
    if (m_run)
        m_run->stop.request_stop();
    m_suggestPool.waitForDone();
}

void AppModel::setDialogs(std::unique_ptr<AppDialogs> dialogs) {
    m_dialogs = std::move(dialogs);
}

// --- Statements and selection -------------------------------------------------------

void AppModel::setStatements(QList<ReviewStatement> statements) {
    changeStatements([&](QList<ReviewStatement> &list) { list = std::move(statements); });
}

void AppModel::changeStatements(const std::function<void(QList<ReviewStatement> &)> &change) {
    change(m_statements);
    // The selection is put right before statementsChanged goes out, so its slots do not meet a
    // selected statement that is gone from the list.
    applyStatementsRule();
    emit statementsChanged();
}

void AppModel::applyStatementsRule() {
    // A selection that still exists stays, even when its statement has moved in the list.
    // Otherwise the first statement is selected, or the null id when there is none; a statement
    // added to an empty list thus becomes the selected one.
    if (indexOf(m_selectedID))
        return;
    setSelectedID(m_statements.isEmpty() ? QUuid() : m_statements.first().id);
}

void AppModel::setSelectedID(const QUuid &id) {
    // Choosing the selected statement again keeps its account and rows.
    if (!assign(this, m_selectedID, id, &AppModel::selectedIDChanged))
        return;
    setAccountIndex(0);
    // Needed besides the call above, which clears the rows only when the index changes: going from
    // the first account of one statement to another statement leaves the index at 0.
    setRowSelection({});
}

void AppModel::setAccountIndex(int index) {
    // Negative indexes become 0; the upper end is left to currentAccountIndex, because the number
    // of accounts can change later.
    if (assign(this, m_accountIndex, std::max(index, 0), &AppModel::accountIndexChanged))
        setRowSelection({});
}

void AppModel::setRowSelection(QSet<QUuid> selection) {
    assign(this, m_rowSelection, std::move(selection), &AppModel::rowSelectionChanged);
}

void AppModel::setOnlyToCheck(bool on) {
    assign(this, m_onlyToCheck, on, &AppModel::onlyToCheckChanged);
}

void AppModel::setReading(QStringList reading) {
    assign(this, m_reading, std::move(reading), &AppModel::readingChanged);
}

void AppModel::removeReading(const QString &name) {
    QStringList reading = m_reading;
    reading.removeAll(name);
    setReading(std::move(reading));
}

void AppModel::setExportAll(bool all) {
    assign(this, m_exportAll, all, &AppModel::exportAllChanged);
}

void AppModel::setShowExport(bool show) {
    assign(this, m_showExport, show, &AppModel::showExportChanged);
}

void AppModel::setExportSummary(std::optional<ExportSummary> summary) {
    // Emitted without a comparison, so a second export with an equal summary is announced too.
    m_exportSummary = std::move(summary);
    emit exportSummaryChanged();
}

void AppModel::setErrorMessage(std::optional<QString> message) {
    assign(this, m_errorMessage, std::move(message), &AppModel::errorMessageChanged);
}

void AppModel::setConfirmAccount(const QUuid &accountID) {
    assign(this, m_confirmAccount, accountID, &AppModel::confirmAccountChanged);
}

void AppModel::setEditingCells(int count) {
    assign(this, m_editingCells, count, &AppModel::editingCellsChanged);
}

void AppModel::setAiStatus(const AIAvailability &status) {
    assign(this, m_aiStatus, status, &AppModel::aiStatusChanged);
}

void AppModel::setSuggestingAccount(const QUuid &accountID) {
    assign(this, m_suggestingAccount, accountID, &AppModel::suggestingAccountChanged);
}

// --- Settings ---------------------------------------------------------------------------

void AppModel::setDefaultDateOrder(DateOrder order) {
    assign(this, m_defaultDateOrder, order, &AppModel::defaultDateOrderChanged);
    saveSettings();
}

void AppModel::setSuggestCategories(bool on) {
    assign(this, m_suggestCategories, on, &AppModel::suggestCategoriesChanged);
    saveSettings();
}

void AppModel::setExportOptions(const ExportOptions &options) {
    // Stored options that could not be read are kept as they are until an option other than
    // `reverseSigns` changes. The comparison must come before the assignment, after which both
    // sides would be equal.
    if (storedForm(options) != storedForm(m_exportOptions))
        m_keepStoredExportOptions = false;
    assign(this, m_exportOptions, options, &AppModel::exportOptionsChanged);
    saveSettings();
}

void AppModel::saveSettings() {
    if (!m_persist)
        return;
    QSettings settings;
    settings.setValue(dateOrderKey, rawValue(m_defaultDateOrder));
    settings.setValue(suggestKey, m_suggestCategories);
    if (!m_keepStoredExportOptions)
        settings.setValue(exportOptionsKey, m_exportOptions.toJson());
}

void AppModel::loadSettings() {
    const QSettings settings;
    const std::optional<DateOrder> order =
        dateOrderFromRaw(settings.value(dateOrderKey).toString());
    const std::optional<bool> suggest = storedBool(settings.value(suggestKey));
    const QVariant storedOptions = settings.value(exportOptionsKey);
    std::optional<ExportOptions> options;
    if (storedOptions.isValid()) {
        options = ExportOptions::fromJson(storedOptions.toByteArray());
        // Set before the setters below run, since each of them saves: otherwise the first would
        // overwrite the options that could not be read.
        m_keepStoredExportOptions = !options;
    }
    // Every value is read before the first assignment writes them all back.
    if (order)
        setDefaultDateOrder(*order);
    if (suggest)
        setSuggestCategories(*suggest);
    if (options)
        setExportOptions(*options);
}

// --- Derived values -------------------------------------------------------------------

std::optional<qsizetype> AppModel::indexOf(const QUuid &statementID) const {
    if (statementID.isNull())
        return std::nullopt;
    const auto found = std::find_if(m_statements.cbegin(), m_statements.cend(),
                                    [&](const ReviewStatement &s) { return s.id == statementID; });
    if (found == m_statements.cend())
        return std::nullopt;
    return found - m_statements.cbegin();
}

std::optional<qsizetype> AppModel::selectedIndex() const {
    return indexOf(m_selectedID);
}

// Points into m_statements, so it holds only until the list changes; selected() gives a copy that
// outlasts that. The same goes for currentAccount() and account().
const ReviewStatement *AppModel::selectedStatement() const {
    const std::optional<qsizetype> index = selectedIndex();
    return index ? &m_statements.at(*index) : nullptr;
}

std::optional<ReviewStatement> AppModel::selected() const {
    const ReviewStatement *statement = selectedStatement();
    return statement ? std::optional(*statement) : std::nullopt;
}

std::optional<qsizetype> AppModel::currentAccountIndex() const {
    const ReviewStatement *statement = selectedStatement();
    if (!statement || statement->accounts.isEmpty())
        return std::nullopt;
    // The stored index may exceed the accounts there are now, and then means the last: index 3
    // with two accounts gives 1.
    return std::min<qsizetype>(m_accountIndex, statement->accounts.size() - 1);
}

const ReviewAccount *AppModel::currentAccount() const {
    const std::optional<qsizetype> index = currentAccountIndex();
    return index ? &selectedStatement()->accounts.at(*index) : nullptr;
}

std::optional<ReviewAccount> AppModel::account() const {
    const ReviewAccount *current = currentAccount();
    return current ? std::optional(*current) : std::nullopt;
}

const ReviewRow *AppModel::currentRow(const QUuid &rowID) const {
    const ReviewAccount *current = currentAccount();
    if (!current)
        return nullptr;
    const auto found = std::find_if(current->rows.cbegin(), current->rows.cend(),
                                    [&](const ReviewRow &row) { return row.id == rowID; });
    return found == current->rows.cend() ? nullptr : &*found;
}

ReviewRows AppModel::visibleRows() const {
    const ReviewAccount *current = currentAccount();
    if (!current)
        return {};
    if (!m_onlyToCheck)
        return current->rows;
    const QList<QUuid> likely = current->likelyRows();
    const QSet<QUuid> shown(likely.cbegin(), likely.cend());
    QList<ReviewRow> rows;
    for (const ReviewRow &row : current->rows) {
        // A selected row stays in view even if it is no longer among the likely ones, so a
        // correction does not make it vanish while it is being worked on.
        if (shown.contains(row.id) || m_rowSelection.contains(row.id))
            rows.append(row);
    }
    return rows;
}

std::optional<ReviewRow> AppModel::firstSelectedRow() const {
    const ReviewAccount *current = currentAccount();
    if (!current)
        return std::nullopt;
    // The selection is a set without order, so the first in the account's own order is returned.
    for (const ReviewRow &row : current->rows) {
        if (m_rowSelection.contains(row.id))
            return row;
    }
    return std::nullopt;
}

qsizetype AppModel::pendingSuggestionCount() const {
    const ReviewAccount *current = currentAccount();
    return current ? current->pendingSuggestionCount() : 0;
}

bool AppModel::confirmAccountHasLikelyRows() const {
    if (m_confirmAccount.isNull())
        return false;
    // The account is looked for in all statements, since it need not belong to the selected one.
    for (const ReviewStatement &statement : m_statements) {
        for (const ReviewAccount &account : statement.accounts) {
            if (account.id == m_confirmAccount)
                return !account.suspects().isEmpty();
        }
    }
    return false;
}

QList<ReviewStatement> AppModel::exportCandidates() const {
    if (!m_exportAll) {
        const ReviewStatement *statement = selectedStatement();
        // A statement without rows has nothing to export and is left out, here as when all
        // statements are exported.
        if (statement && statement->rowCount() > 0)
            return {*statement};
        return {};
    }
    QList<ReviewStatement> candidates;
    std::copy_if(m_statements.cbegin(), m_statements.cend(), std::back_inserter(candidates),
                 [](const ReviewStatement &s) { return s.rowCount() > 0; });
    return candidates;
}

QList<ReviewStatement> AppModel::unexportedStatements() const {
    QList<ReviewStatement> unexported;
    // A model that does not persist reports none, whatever edits its statements hold.
    if (!m_persist)
        return unexported;
    std::copy_if(m_statements.cbegin(), m_statements.cend(), std::back_inserter(unexported),
                 [](const ReviewStatement &s) { return s.unsavedEdits; });
    return unexported;
}

void AppModel::showAboutPanel() {
    if (!m_dialogs)
        return;
    m_dialogs->showAbout(
        localized("Turns statement PDFs into CSV, QuickBooks, Xero and OFX files, on this "
                  "computer. %@ converts what your statement says; check the result before you "
                  "import it. It doesn’t give financial, tax or accounting advice.",
                  {appName()}));
}

} // namespace tamberlode
