/*
 * Decides which files one export makes and hands each to ofxDocument or tableFile for its text.
 * exportFiles picks the route: OFX is settled before `merged` is looked at, then come the files
 * per statement, the merge by account and the single merged CSV. Rows travel as ExportRow pointers
 * into the caller's statement list, which must stay alive and unchanged until the files are
 * returned. Files and rows keep the order of the statements, accounts and rows given, and hasRows
 * decides which accounts count when a statement is split.
 */
#include "TamberlodeKit/export/ExportPlan.h"

#include "TamberlodeKit/export/ExportNames.h"
#include "TamberlodeKit/export/OfxWriter.h"
#include "TamberlodeKit/export/TableWriter.h"

#include <QHash>
#include <QSet>

namespace tamberlode::Exporter {

namespace {

bool hasRows(const ReviewAccount &account) {
    return !account.rows.isEmpty();
}

// Stores the addresses of the arguments themselves, so callers must pass elements of the caller's
// list, by reference; a loop that copied an account would leave dangling pointers.
void appendRows(QList<ExportRow> &rows, const ReviewStatement &statement,
                const ReviewAccount &account) {
    for (const ReviewRow &row : account.rows)
        rows.append({&statement, &account, &row});
}

QList<ExportRow> statementRows(const ReviewStatement &statement) {
    QList<ExportRow> rows;
    for (const ReviewAccount &account : statement.accounts)
        appendRows(rows, statement, account);
    return rows;
}

// Every row gets its transaction, a zero amount included, so the row count is the account's and
// nothing is reported as left out.
QList<ExportFile> ofxFiles(const QList<ReviewStatement> &statements, const ExportOptions &options,
                           const QDateTime &now) {
    QList<ExportFile> files;
    for (const ReviewStatement &statement : statements)
        for (const ReviewAccount &account : statement.accounts)
            if (hasRows(account))
                files.append({.name = fileName(statement.name, ExportFormat::ofx,
                                               accountSuffix(statement, account)),
                              .data = ofxDocument(statement, account, options, now).toUtf8(),
                              .rows = account.rows.size(),
                              .zeroRowsLeftOut = 0});
    return files;
}

// Merged QuickBooks or Xero: one file per account number across the statements.
QList<ExportFile> mergedByAccount(const QList<ReviewStatement> &statements,
                                  const ExportOptions &options, const ExportLabels &labels) {
    struct Group {
        QString title;       // the account's number, or the statement's name ...
        QString titleSuffix; // ... with the account suffix, kept whole in the name
        QList<ExportRow> rows;
    };
    // Groups stay in the order their accounts are first met. The hash holds indexes, not pointers,
    // because appending may move the groups.
    QList<Group> groups;
    QHash<QString, qsizetype> groupIndex;
    for (const ReviewStatement &statement : statements) {
        for (const ReviewAccount &account : statement.accounts) {
            if (!hasRows(account))
                continue;
            const bool numbered = !account.number.isEmpty();
            // Numbers match only when written alike: "123" in two statements makes one group,
            // "12-3" another. An account without a number can't be recognised elsewhere, so its
            // statement and account ids give it a group of its own.
            const QString key = numbered
                                    ? account.number
                                    : statement.id.toString(QUuid::WithoutBraces).toUpper() + u'/' +
                                          account.id.toString(QUuid::WithoutBraces).toUpper();
            auto found = groupIndex.constFind(key);
            if (found == groupIndex.constEnd()) {
                // The size is read before the append, so it is the index the new group is about to
                // take.
                found = groupIndex.insert(key, groups.size());
                groups.append({numbered ? account.number : statement.name,
                               numbered ? QString() : accountSuffix(statement, account),
                               {}});
            }
            appendRows(groups[*found].rows, statement, account);
        }
    }
    const QString suffix = nameSuffix(options.format);
    QList<ExportFile> files;
    // A single group needs only the merged label as its title. With no group at all the loop below
    // adds nothing and the export has no files.
    if (groups.size() == 1)
        files.append(tableFile(labels.merged, groups.first().rows, options, labels, suffix));
    else
        for (const Group &group : std::as_const(groups))
            files.append(tableFile(labels.merged + QStringLiteral(" - ") + group.title, group.rows,
                                   options, labels, group.titleSuffix + suffix));
    return files;
}

QList<ExportFile> perStatement(const QList<ReviewStatement> &statements,
                               const ExportOptions &options, const ExportLabels &labels) {
    const QString suffix = nameSuffix(options.format);
    QList<ExportFile> files;
    for (const ReviewStatement &statement : statements) {
        const qsizetype accountsWithRows =
            std::count_if(statement.accounts.cbegin(), statement.accounts.cend(), hasRows);
        // The fixed formats have no account column, so rows of two accounts would be
        // indistinguishable in one file.
        if (options.format != ExportFormat::csv && accountsWithRows >= 2) {
            for (const ReviewAccount &account : statement.accounts) {
                if (!hasRows(account))
                    continue;
                QList<ExportRow> rows;
                appendRows(rows, statement, account);
                files.append(tableFile(statement.name, rows, options, labels,
                                       accountSuffix(statement, account) + suffix));
            }
        } else {
            // Also reached when no account has rows: the statement still gets a file, with
            // headings alone.
            files.append(
                tableFile(statement.name, statementRows(statement), options, labels, suffix));
        }
    }
    return files;
}

} // namespace

QString accountSuffix(const ReviewStatement &statement, const ReviewAccount &account) {
    // Accounts without rows count here too, so an account's suffix stays the same whether or not
    // the others are empty.
    if (statement.accounts.size() < 2)
        return {};
    if (!account.number.isEmpty())
        return QStringLiteral(" - ") + account.number;
    // The position counts from 1 over all accounts, numbered or not: an unnumbered account after a
    // numbered one gets " - 2". An id not found in the statement leaves 1.
    qsizetype position = 1;
    for (qsizetype i = 0; i < statement.accounts.size(); ++i)
        if (statement.accounts[i].id == account.id) {
            position = i + 1;
            break;
        }
    return QStringLiteral(" - ") + QString::number(position);
}

bool mixesAccounts(const QList<ReviewStatement> &statements, const ExportOptions &options) {
    if (options.format != ExportFormat::csv)
        return false;
    QSet<QString> all;
    for (const ReviewStatement &statement : statements) {
        QSet<QString> own;
        for (const ReviewAccount &account : statement.accounts)
            if (hasRows(account))
                own.insert(accountKey(account));
        // Unmerged, each statement is a file and is judged alone; merged, the union decides. Two
        // statements with one different account each give false unmerged and true merged.
        if (!options.merged && own.size() > 1)
            return true;
        all.unite(own);
    }
    return options.merged && all.size() > 1;
}

QList<ExportFile> exportFiles(const QList<ReviewStatement> &statements,
                              const ExportOptions &options, const ExportLabels &labels,
                              const QDateTime &now) {
    if (options.format == ExportFormat::ofx)
        return ofxFiles(statements, options, now);
    if (!options.merged)
        return perStatement(statements, options, labels);
    if (options.format != ExportFormat::csv)
        return mergedByAccount(statements, options, labels);
    QList<ExportRow> rows;
    for (const ReviewStatement &statement : statements)
        rows += statementRows(statement);
    // Unlike the merge by account, this makes a file even when there are no rows.
    return {tableFile(labels.merged, rows, options, labels)};
}

} // namespace tamberlode::Exporter
