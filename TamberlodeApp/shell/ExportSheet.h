#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamberlode {

class AppModel;
struct ExportForm;
struct ExportOptions;
enum class ExportFormat;
class ExportStatementRow;
class QueuedRefresh;

// The export sheet: the options of the next export, bound to the model's
// export options, beside the statements it covers with their confirmations.
// Window-modal over the main window; Escape cancels, Return exports.
class ExportSheet : public QDialog {
    Q_OBJECT

public:
    ExportSheet(AppModel &model, QWidget *parent);

    // The narrowest the sheet and its options form get; larger fonts widen them.
    static constexpr int minimumSheetWidth = 800;
    static constexpr int minimumFormWidth = 400;

    QPushButton *exportButton() const { return m_export; }
    QPushButton *cancelButton() const { return m_cancel; }
    QList<ExportStatementRow *> statementRows() const { return m_rows; }
    // Runs a refresh the model asked for now.
    void flush();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *makeForm();
    // Adds a row of the options form: a label (empty for a lone control) at
    // the right of the label column, the control beside it.
    void addRow(const QString &label, QWidget *field);
    // Hides or shows the row of `field`; a hidden row takes no room.
    void showRow(QWidget *field, bool shown);
    // One label column as wide as the widest label of every format, so the
    // controls beside it keep their place whichever rows show.
    void fixLabelColumn();
    // The caption is as tall as the longer of the format's two sentences, so
    // turning "Reverse signs" moves nothing under the pointer.
    void reserveCaption(ExportFormat format);
    // The rows and caption of the form for `options`.
    void showForm(const ExportOptions &options);
    ExportForm formFor(const ExportOptions &options) const;
    // The height the sheet's content needs as it shows now.
    int contentHeight();
    // The sheet is as tall as the tallest format's form: nothing is squeezed,
    // and no control moves when the format changes. The focus stays where it
    // is while the forms are measured.
    void fitHeight();
    QWidget *makeStatementsColumn();
    // One user change of the options, stored in the model at once.
    void change(const std::function<void(ExportOptions &)> &edit);
    QButtonGroup *radioGroup(const QStringList &choices, QVBoxLayout *into);
    QCheckBox *toggle(const QString &text, bool ExportOptions::*field, const char *name,
                      QWidget *parent);
    void refresh();
    void refreshForm();
    void refreshStatements();

    AppModel &m_model;
    QueuedRefresh *m_refresh;
    QLabel *m_title = nullptr;
    QGridLayout *m_form = nullptr;
    QList<QWidget *> m_fields;                 // each row's control
    QHash<const QWidget *, QLabel *> m_labels; // of each row's control
    QButtonGroup *m_format = nullptr;
    QLabel *m_caption = nullptr;
    QComboBox *m_amounts = nullptr;
    QWidget *m_alsoInclude = nullptr;
    QCheckBox *m_balance = nullptr;
    QCheckBox *m_account = nullptr;
    QCheckBox *m_statement = nullptr;
    QCheckBox *m_page = nullptr;
    QCheckBox *m_category = nullptr;
    QLabel *m_mixNote = nullptr;
    QCheckBox *m_guard = nullptr;
    QComboBox *m_dates = nullptr;
    QCheckBox *m_reverse = nullptr;
    QWidget *m_filesBox = nullptr;
    QButtonGroup *m_files = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QList<ExportStatementRow *> m_rows;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_export = nullptr;
    bool m_measuring = false;
};

} // namespace tamberlode
