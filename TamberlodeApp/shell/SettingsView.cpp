/*
 * Builds the three settings tabs and ties the selected one to QSettings. What is stored is a tag,
 * not an index: it is turned into an index once, at construction, and each later tab change writes
 * the new page's tag back.
 */
#include "TamberlodeApp/shell/SettingsView.h"

#include "TamberlodeApp/shell/MoreAppsView.h"
#include "TamberlodeApp/shell/PrivacyTab.h"
#include "TamberlodeApp/shell/ReadingTab.h"
#include "TamberlodeApp/window/SymbolIcons.h"
#include "TamberlodeApp/window/UiText.h"

#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

const QString tabKey = QStringLiteral("settingsTab");
// In the order of the addTab calls below, since a page's index is its position here; moving a tab
// in one place only would restore the wrong page.
const QStringList tags{QStringLiteral("reading"), QStringLiteral("privacy"),
                       QStringLiteral("more")};

} // namespace

SettingsView::SettingsView(AppModel &model, QWidget *parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("SettingsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tabs);
    m_tabs->addTab(new ReadingTab(model), symbolIcon(QStringLiteral("calendar")),
                   uiText("Reading"));
    m_tabs->addTab(new PrivacyTab(model), symbolIcon(QStringLiteral("hand.raised")),
                   uiText("Privacy"));
    m_tabs->addTab(new MoreAppsView, symbolIcon(QStringLiteral("square.grid.2x2")),
                   uiText("More Apps"));
    // An unknown stored tag opens the first tab.
    m_tabs->setCurrentIndex(
        std::max(qsizetype(0), tags.indexOf(QSettings().value(tabKey).toString())));
    // Connected last: adding the first tab already emits currentChanged, which would overwrite the
    // stored tag before it is read.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [](int index) { QSettings().setValue(tabKey, tags.value(index)); });
}

} // namespace tamberlode
