/*
 * Binds the date order and the category suggestions to the model in both directions. A user's
 * click calls the model's setter, and the model's change signals ask for a queued refresh that
 * sets the controls from the model. Showing the tab also checks the on-device model's availability
 * and stores a changed status in the model, so the section follows it by the same path.
 */
#include "TamberlodeApp/shell/ReadingTab.h"

#include "AIKit/OnDeviceAI.h"
#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/CalloutNote.h"
#include "TamberlodeApp/shell/SettingsContent.h"
#include "TamberlodeApp/shell/TextColor.h"
#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/UiText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tamberlode {

// Members are initialised in the order the header declares them, so m_section has to stay declared
// ahead of m_suggest and m_reason, which take it as their parent.
ReadingTab::ReadingTab(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_refresh(new QueuedRefresh(this, [this] { refresh(); })),
      m_monthFirst(new QRadioButton(label(DateOrder::monthFirst), this)),
      m_dayFirst(new QRadioButton(label(DateOrder::dayFirst), this)), m_section(new QWidget(this)),
      m_suggest(
          new QCheckBox(uiText("Suggest a category for each row (Apple Intelligence)"), m_section)),
      m_reason(calloutNote(QString(), m_section)) {
    setObjectName(QStringLiteral("ReadingTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto *heading = new QLabel(uiText("Read numeric dates as"), this);
    column->addWidget(heading);
    // The choices are one group that screen readers name by the heading.
    auto *ordersBox = new QWidget(this);
    Desktop::setAccessibleRole(ordersBox, QAccessible::Grouping);
    heading->setBuddy(ordersBox);
    auto *ordersColumn = new QVBoxLayout(ordersBox);
    ordersColumn->setContentsMargins(0, 0, 0, 0);
    ordersColumn->setSpacing(column->spacing());
    auto *orders = new QButtonGroup(this);
    for (QRadioButton *button : {m_monthFirst, m_dayFirst}) {
        // The buttons were made as children of the tab; moving them into the box puts them inside
        // the group that the heading names.
        button->setParent(ordersBox);
        orders->addButton(button);
        ordersColumn->addWidget(button);
    }
    column->addWidget(ordersBox);
    // Connected to clicked, which setChecked() doesn't emit, so a refresh that sets the buttons
    // doesn't write back to the model.
    connect(m_monthFirst, &QRadioButton::clicked, this,
            [this] { m_model.setDefaultDateOrder(DateOrder::monthFirst); });
    connect(m_dayFirst, &QRadioButton::clicked, this,
            [this] { m_model.setDefaultDateOrder(DateOrder::dayFirst); });
    column->addWidget(calloutNote(
        uiText("Used for statements you open from now on. A statement whose dates point the other "
               "way shows a warning with a button to read it again. Dates with month names (Mar "
               "4, 04 Mar) are read the same either way."),
        this));
    column->addWidget(calloutNote(
        uiText("Amounts are read with a dot for cents (1,234.56). Statements that use a comma for "
               "cents (1.234,56) aren’t read in this version."),
        this));

    m_section->setObjectName(QStringLiteral("suggestionSection"));
    auto *section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 10, 0, 0);
    section->setSpacing(10);
    section->addWidget(m_suggest);
    section->addWidget(calloutNote(
        uiText("Runs on your computer: each row’s description, and whether money came in or went "
               "out, go to Apple’s on-device model, and nothing leaves this computer. You accept, "
               "change or dismiss every suggestion; amounts are never touched."),
        m_section));
    setTextColor(m_reason, StatusColor::orange);
    section->addWidget(m_reason);
    column->addWidget(m_section);
    column->addStretch();
    // clicked passes the box's new state, which becomes the setter's argument.
    connect(m_suggest, &QCheckBox::clicked, &m_model, &AppModel::setSuggestCategories);

    // The braces need pointers of one type, so a signal with other parameters can't join this list
    // and needs its own connect.
    for (auto signal : {&AppModel::defaultDateOrderChanged, &AppModel::suggestCategoriesChanged,
                        &AppModel::aiStatusChanged})
        connect(&m_model, signal, m_refresh, &QueuedRefresh::request);
    // Fills the controls at once, since the connections above act on later changes alone.
    refresh();
}

// Stores a status when refreshedStatus() returns one; an empty result leaves the model as it is.
void ReadingTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (const auto changed = refreshedStatus(m_model.aiStatus(), OnDeviceAI::availability()))
        m_model.setAiStatus(*changed);
}

// Checking one button unchecks the other, as both are in one exclusive group. The suggestion box
// shows the stored choice even while it is disabled, so the user's setting stays visible when
// suggestions can't run. An empty reason hides its label, which then takes no room in the section.
void ReadingTab::refresh() {
    (m_model.defaultDateOrder() == DateOrder::monthFirst ? m_monthFirst : m_dayFirst)
        ->setChecked(true);
    const SettingsContent content = SettingsContent::of(m_model.aiStatus());
    m_section->setVisible(content.suggestionSection);
    m_suggest->setEnabled(content.toggleEnabled);
    m_suggest->setChecked(m_model.suggestCategories());
    m_reason->setText(content.reason);
    m_reason->setVisible(!content.reason.isEmpty());
}

} // namespace tamberlode
