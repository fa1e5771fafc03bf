/*
 * Shows a statement's title, account picker and commands, and arranges them to suit the window's
 * width. State flows in through update(), which sets the texts, rebuilds the picker when its
 * labels change, copies the model's choices into the controls and ends in fit(). User actions go
 * the other way, straight to the app model. fit() also runs on each resize, and it picks a layout
 * by measuring the controls in their widest form first. The ids in the button group are account
 * indexes, which ties the picker to the model.
 */
#include "TamberlodeApp/window/StatementHeader.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/AccountButton.h"
#include "TamberlodeApp/window/CommandButton.h"
#include "TamberlodeApp/window/ElidedLabel.h"
#include "TamberlodeApp/window/HeaderTexts.h"
#include "TamberlodeApp/window/UiText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tamberlode {

StatementHeader::StatementHeader(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_title(new ElidedLabel(Qt::ElideMiddle, this)),
      m_subtitle(new ElidedLabel(Qt::ElideRight, this)), m_picker(new QWidget(this)),
      m_pickerLayout(new QHBoxLayout(m_picker)), m_accounts(new QButtonGroup(this)),
      m_onlyToCheck(new QCheckBox(uiText("Only Rows to Check"), this)),
      m_next(commandButton(uiText("Next to Check"), QStringLiteral("arrow.down.circle"),
                           uiText("Selects the next row that needs a look (%@).",
                                  {shortcutText(QKeySequence(Qt::CTRL | Qt::Key_J))}),
                           this)),
      m_export(commandButton(uiText("Export Statement…"), QStringLiteral("square.and.arrow.up"),
                             uiText("Export this statement only (%@).",
                                    {shortcutText(QKeySequence(Qt::CTRL | Qt::Key_E))}),
                             this)),
      m_controls(new QWidget(this)), m_controlsLayout(new QHBoxLayout(m_controls)),
      m_spacer(new QWidget(m_controls)), m_top(new QHBoxLayout), m_rows(new QVBoxLayout(this)) {
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setMinimumWidth(120);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    m_subtitle->setMinimumWidth(120);

    m_pickerLayout->setContentsMargins(0, 0, 0, 0);
    m_pickerLayout->setSpacing(0);
    m_picker->setAccessibleName(uiText("Account"));
    Desktop::setAccessibleRole(m_picker, QAccessible::Grouping);
    m_accounts->setExclusive(true);
    // idClicked comes from clicks and not from setChecked(), so update() can check a button
    // without writing the index back to the model.
    connect(m_accounts, &QButtonGroup::idClicked, this, [this](int index) {
        if (m_model)
            m_model->setAccountIndex(index);
    });
    m_onlyToCheck->setToolTip(
        uiText("Shows only the rows that are flagged or break the running balance."));
    // Unlike idClicked, toggled also fires when code changes the box, which is why update() blocks
    // its signals while setting it.
    connect(m_onlyToCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model)
            m_model->setOnlyToCheck(on);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->selectNextRowToCheck();
    });
    connect(m_export, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->showExportSheet(false);
    });

    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    m_controlsLayout->setSpacing(12);
    m_controlsLayout->addWidget(m_picker);
    m_controlsLayout->addWidget(m_onlyToCheck);
    // When visible, the stretching spacer pushes the two commands to the right edge.
    m_controlsLayout->addWidget(m_spacer, 1);
    m_controlsLayout->addWidget(m_next);
    m_controlsLayout->addWidget(m_export);

    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_subtitle);
    m_top->setSpacing(12);
    m_top->addLayout(titleBlock, 1);
    m_rows->setContentsMargins(16, 12, 16, 8);
    m_rows->setSpacing(8);
    m_rows->addLayout(m_top);
    m_top->addSpacing(8);
    m_top->addWidget(m_controls);
    // The controls start in the top row with the spacer hidden, to match the initial value of
    // m_layout. fit() moves them only when the layout changes, so a different start would leave
    // them in the wrong row.
    m_spacer->hide();
    // The header decides itself how the controls fit; they never hold the
    // window wider.
    m_controls->setMinimumWidth(1);
}

QList<QAbstractButton *> StatementHeader::accountButtons() const {
    return m_accounts->buttons();
}

void StatementHeader::update(const ReviewStatement &statement, const ReviewAccount *account,
                             qsizetype likelyRows) {
    m_title->setFullText(statement.name);
    m_subtitle->setFullText(headerSubtitle(statement));

    QStringList labels;
    QStringList shortLabels;
    // With fewer than two accounts there is nothing to pick: the lists stay empty, old buttons are
    // removed below and the picker is hidden.
    if (statement.accounts.size() >= 2) {
        for (qsizetype i = 0; i < statement.accounts.size(); ++i) {
            labels.append(accountLabel(statement.accounts.at(i), i));
            shortLabels.append(shortAccountLabel(statement.accounts.at(i), i));
        }
    }
    // Unchanged labels keep the existing buttons, along with any keyboard focus on them.
    if (labels != m_accountLabels) {
        m_accountLabels = labels;
        for (QAbstractButton *button : m_accounts->buttons()) {
            m_accounts->removeButton(button);
            delete button;
        }
        // New widgets join the end of the Tab order; the picker's buttons
        // go where the picker stands, after the last stop before it.
        QWidget *before = m_picker->previousInFocusChain();
        // The focus chain is a ring, so the window itself ends the search when no Tab stop stands
        // before the picker.
        while (before != window() && !(before->focusPolicy() & Qt::TabFocus))
            before = before->previousInFocusChain();
        for (int i = 0; i < labels.size(); ++i) {
            auto *button = new AccountButton(labels.at(i), shortLabels.at(i), m_picker);
            m_accounts->addButton(button, i);
            m_pickerLayout->addWidget(button);
            if (before != window())
                setTabOrder(before, button);
            // The next button is to follow this one, which keeps the Tab order the same as the
            // order on screen.
            before = button;
        }
    }
    m_picker->setVisible(!labels.isEmpty());
    // The index is capped at the last account: index 3 with two accounts checks button 1. Without
    // buttons the lookup returns null and nothing is checked.
    const int index = m_model ? m_model->accountIndex() : 0;
    if (QAbstractButton *current =
            m_accounts->button(std::min<int>(index, int(statement.accounts.size()) - 1)))
        current->setChecked(true);

    {
        // Setting the box here only mirrors the model, so the toggled signal must not travel back
        // to it.
        const QSignalBlocker quiet(m_onlyToCheck);
        m_onlyToCheck->setChecked(m_model && m_model->onlyToCheck());
    }
    m_next->setEnabled(account && likelyRows > 0);
    m_export->setEnabled(statement.rowCount() > 0);
    // Labels and the picker's visibility may have changed the widths, so this comes after all of
    // them are set.
    fit();
}

void StatementHeader::fit() {
    // The widest arrangement that fits: everything on one row while the title
    // and subtitle show whole beside the controls, the controls under the
    // title, their buttons as icons, then the accounts' short labels.
    setAccountsShort(false);
    // Long labels and button texts are restored before measuring. Otherwise a header already
    // reduced to icons would measure itself as narrow and choose by its last result instead of by
    // the room there is.
    for (QToolButton *button : {m_next, m_export})
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // 32 is the left and right margin of 16 each.
    const int room = width() - 32;
    const int controls = controlsWidth();
    const int title = std::max(
        {m_title->sizeHint().width(), m_subtitle->sizeHint().width(), m_title->minimumWidth()});
    Layout wanted = Layout::oneRow;
    // The 20 is the top row's spacing of 12 plus the 8 added before the controls. With a title of
    // 200 and controls of 500, one row needs 720; a room of 600 gives two rows, and a room of 450
    // gives icons only.
    if (room < title + 20 + controls)
        wanted = room >= controls ? Layout::twoRows : Layout::iconsOnly;
    // Only the layout that places the controls changes here; their parent widget stays the same.
    if (wanted != m_layout) {
        m_layout = wanted;
        if (wanted == Layout::oneRow) {
            m_rows->removeWidget(m_controls);
            m_top->addWidget(m_controls);
        } else {
            m_top->removeWidget(m_controls);
            m_rows->addWidget(m_controls);
        }
    }
    m_spacer->setVisible(m_layout != Layout::oneRow);
    m_controlsLayout->setSpacing(m_layout == Layout::iconsOnly ? 10 : 12);
    const auto style =
        m_layout == Layout::iconsOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
    for (QToolButton *button : {m_next, m_export})
        button->setToolButtonStyle(style);
    // Measured again now that the buttons are icons, so the account labels are shortened only if
    // that saving was not enough.
    if (m_layout == Layout::iconsOnly && controlsWidth() > room)
        setAccountsShort(true);
}

int StatementHeader::pickerWidth() const {
    int width = 0;
    for (const QAbstractButton *button : m_accounts->buttons())
        width += button->sizeHint().width();
    return width;
}

int StatementHeader::controlsWidth() const {
    // Summed from the controls themselves: the nested layouts answer from
    // their last measure until their queued update.
    QList<int> widths;
    // isHidden() reflects the picker's own setting, so the sum is also right before the window is
    // shown, when isVisible() would still be false. With the picker in, four controls at a spacing
    // of 12 add 48, one gap more than the three between them.
    if (!m_picker->isHidden())
        widths.append(pickerWidth());
    for (const QWidget *control :
         {static_cast<QWidget *>(m_onlyToCheck), static_cast<QWidget *>(m_next),
          static_cast<QWidget *>(m_export)})
        widths.append(control->sizeHint().width());
    // The spacer of the arrangements under the title takes a spacing too.
    return std::accumulate(widths.cbegin(), widths.cend(), 0) +
           m_controlsLayout->spacing() * int(widths.size());
}

void StatementHeader::setAccountsShort(bool shortened) {
    // The cast relies on update() adding nothing but AccountButton objects to the group. The
    // picker's minimum width is taken after this loop because the size hints follow the label in
    // use.
    for (QAbstractButton *button : m_accounts->buttons())
        static_cast<AccountButton *>(button)->setShort(shortened);
    // Whatever else has to give, the accounts' labels stay whole.
    m_picker->setMinimumWidth(pickerWidth());
}

void StatementHeader::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fit();
}

} // namespace tamberlode
