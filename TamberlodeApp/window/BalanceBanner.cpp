/*
 * Says whether the current account's rows lead to its closing balance, and offers the buttons that
 * act on the answer. The constructor builds the labels, the buttons and the popup editor once;
 * each update then stores the account's id, works out a BalanceBannerContent and spreads it over
 * them. The button handlers read the stored id at the moment of the click, so they act on the
 * account of the latest update. Both an update and a resize end in fitButtons, which lays the
 * buttons out in a row or a column.
 */
#include "TamberlodeApp/window/BalanceBanner.h"

#include "Platform/ScreenPlacement.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/EndsEditor.h"
#include "TamberlodeApp/window/UiText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamberlode {

// m_buttons has to exist before its layout and m_popup before m_editor, because each is passed on
// as a parent; the members are declared in that order.
BalanceBanner::BalanceBanner(AppModel *model, QWidget *parent)
    : Notice(StatusColor::green, QStringLiteral("checkmark.seal.fill"), parent), m_model(model),
      m_arithmetic(new QLabel(this)), m_hint(new QLabel(this)),
      m_balances(new QPushButton(uiText("Balances…"), this)),
      m_likely(new QPushButton(uiText("Show Likely Rows"), this)),
      m_exportAnyway(new QPushButton(uiText("Export Anyway…"), this)),
      m_undoChecked(new QPushButton(uiText("Undo “Checked”"), this)), m_buttons(new QWidget(this)),
      m_buttonLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_buttons)),
      m_popup(new QFrame(this, Qt::Popup)), m_editor(new EndsEditor(model, m_popup)) {
    setBordered(true);
    QFont headline = titleLabel()->font();
    headline.setPointSizeF(headline.pointSizeF() * 1.05);
    titleLabel()->setFont(headline);
    m_arithmetic->setForegroundRole(QPalette::PlaceholderText);
    m_arithmetic->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_arithmetic->setWordWrap(true);
    m_hint->setWordWrap(true);
    texts()->setSpacing(3);
    texts()->addWidget(m_arithmetic);
    texts()->addWidget(m_hint);
    detailLabel()->hide();

    m_balances->setToolTip(uiText(
        "Correct the opening or closing balance if the statement’s summary was read wrong."));
    m_likely->setToolTip(uiText("Selects the rows most likely behind the gap (%@).",
                                {shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L))}));
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(8);
    // Adding a button to this layout makes it a child of m_buttons, which fitButtons relies on
    // when it calls isVisibleTo(m_buttons).
    for (QPushButton *button : {m_balances, m_likely, m_exportAnyway, m_undoChecked}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_buttonLayout->addWidget(button);
    }
    side()->addWidget(m_buttons, 0, Qt::AlignVCenter);

    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(m_editor);

    connect(m_balances, &QPushButton::clicked, this, &BalanceBanner::openEndsEditor);
    connect(m_likely, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->selectLikelyRows();
    });
    // Nothing is exported here: the model is only told which account awaits confirmation.
    connect(m_exportAnyway, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setConfirmAccount(m_account);
    });
    connect(m_undoChecked, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->confirmBalance(m_account, false);
    });
}

void BalanceBanner::update(const ReviewAccount &account, qsizetype suspectRows) {
    m_account = account.id;
    m_content = BalanceBannerContent::of(account, suspectRows);
    setColor(m_content.color, m_content.symbol);
    setContent(m_content.title, QString());
    detailLabel()->hide();
    m_arithmetic->setText(m_content.arithmetic);
    m_hint->setText(m_content.hint);
    m_hint->setVisible(!m_content.hint.isEmpty());
    setAccessibleDescription(m_content.hint.isEmpty()
                                 ? m_content.arithmetic
                                 : m_content.arithmetic + u'\n' + m_content.hint);
    m_likely->setVisible(m_content.showLikelyRows);
    m_exportAnyway->setVisible(m_content.exportAnyway);
    m_undoChecked->setVisible(m_content.undoChecked);
    m_editor->update(account);
    // Has to follow the setVisible calls above, since hidden buttons don't count towards the
    // width.
    fitButtons();
}

void BalanceBanner::becamePresent() {
    m_popup->hide();
}

void BalanceBanner::openEndsEditor() {
    ScreenPlacement::popUpBelow(m_popup, m_balances);
    m_editor->openingField()->setFocus(Qt::PopupFocusReason);
}

bool BalanceBanner::buttonsStacked() const {
    return m_buttonLayout->direction() == QBoxLayout::TopToBottom;
}

void BalanceBanner::fitButtons() {
    // Buttons side by side while the texts keep a useful width; stacked at
    // the trailing edge in a narrow pane.
    int sideBySide = 0;
    for (QPushButton *button : {m_balances, m_likely, m_exportAnyway, m_undoChecked}) {
        // isVisibleTo leaves out whether the banner itself is on screen; isVisible would count no
        // button before the first show.
        if (button->isVisibleTo(m_buttons))
            sideBySide += button->sizeHint().width() + 8;
    }
    // With buttons 100 and 150 wide, sideBySide is 108 + 158 = 266: a banner 700 wide keeps 434
    // for the rest and stays in a row, one 640 wide keeps 374 and stacks.
    const bool stack = width() - sideBySide < 380;
    m_buttonLayout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_buttonLayout->setSpacing(stack ? 6 : 8);
    // The empty alignment undoes the AlignRight left by an earlier stacked layout.
    for (QPushButton *button : {m_balances, m_likely, m_exportAnyway, m_undoChecked})
        m_buttonLayout->setAlignment(button, stack ? Qt::AlignRight : Qt::Alignment());
}

void BalanceBanner::resizeEvent(QResizeEvent *event) {
    Notice::resizeEvent(event);
    fitButtons();
}

} // namespace tamberlode
