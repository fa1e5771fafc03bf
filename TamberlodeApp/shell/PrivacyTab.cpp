/*
 * Shows the privacy texts for the model's AI status as a column of wrapped labels. Each refresh
 * replaces them all, first from the constructor and then through the queued refresh when the
 * status changes.
 */
#include "TamberlodeApp/shell/PrivacyTab.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/shell/SettingsContent.h"
#include "TamberlodeApp/window/QueuedRefresh.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamberlode {

PrivacyTab::PrivacyTab(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_refresh(new QueuedRefresh(this, [this] { refresh(); })),
      m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("PrivacyTab"));
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(12);
    // Stays last in the column: refresh() inserts its labels by index in front of it, which keeps
    // them at the top.
    m_column->addStretch();
    connect(&m_model, &AppModel::aiStatusChanged, m_refresh, &QueuedRefresh::request);
    refresh();
}

QStringList PrivacyTab::texts() const {
    QStringList texts;
    for (const QLabel *label : m_labels)
        texts.append(label->text());
    return texts;
}

void PrivacyTab::refresh() {
    // Deleting a label also takes it out of the layout, so the new ones can be inserted from index
    // 0 again.
    qDeleteAll(m_labels);
    m_labels.clear();
    const QStringList texts = privacyTexts(m_model.aiStatus());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts.at(i), this);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        // The first says what matters most; the others are secondary.
        if (i > 0)
            label->setForegroundRole(QPalette::PlaceholderText);
        m_column->insertWidget(int(i), label);
        m_labels.append(label);
    }
}

} // namespace tamberlode
