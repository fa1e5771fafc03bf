#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tamberlode {

class AppModel;
class AccountButton;
class ElidedLabel;
struct ReviewStatement;
struct ReviewAccount;

// The statement's name and subtitle, the account picker, "Only Rows to
// Check" and the statement's two commands. Narrower windows move the
// controls under the title, then show the buttons' icons alone.
class StatementHeader : public QWidget {
    Q_OBJECT

public:
    enum class Layout { oneRow, twoRows, iconsOnly };

    explicit StatementHeader(AppModel *model, QWidget *parent = nullptr);

    void update(const ReviewStatement &statement, const ReviewAccount *account,
                qsizetype likelyRows);
    Layout layoutMode() const { return m_layout; }

    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *subtitleLabel() const { return m_subtitle; }
    QList<QAbstractButton *> accountButtons() const;
    QCheckBox *onlyToCheck() const { return m_onlyToCheck; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *exportButton() const { return m_export; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    void setAccountsShort(bool shortened);
    // The widths the account buttons and all the controls ask for now.
    int pickerWidth() const;
    int controlsWidth() const;

    QPointer<AppModel> m_model;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle;
    QWidget *m_picker;
    QHBoxLayout *m_pickerLayout;
    QButtonGroup *m_accounts;
    QStringList m_accountLabels;
    QCheckBox *m_onlyToCheck;
    QToolButton *m_next;
    QToolButton *m_export;
    QWidget *m_controls;
    QHBoxLayout *m_controlsLayout;
    QWidget *m_spacer;
    QHBoxLayout *m_top;
    QVBoxLayout *m_rows;
    Layout m_layout = Layout::oneRow;
};

} // namespace tamberlode
