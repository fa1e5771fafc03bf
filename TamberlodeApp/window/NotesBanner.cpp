/*
 * Shows the reader's notes in a banner, with a button that switches between the first note and the
 * full list. New notes and clicks both end in showNotes, which rebuilds the title, detail and
 * button from the stored notes and the expanded flag.
 */
#include "TamberlodeApp/window/NotesBanner.h"

#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tamberlode {

NotesBanner::NotesBanner(QWidget *parent)
    : Notice(StatusColor::yellow, QStringLiteral("info.circle"), parent),
      m_toggle(new QPushButton(this)) {
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setForegroundRole(QPalette::Link);
    m_toggle->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"));
    texts()->addWidget(m_toggle, 0, Qt::AlignLeft);
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        showNotes();
    });
}

// Notice calls this when the banner goes from absent to present. Only the flag is reset; the texts
// follow at the next update.
void NotesBanner::becamePresent() {
    m_expanded = false;
}

void NotesBanner::update(const QStringList &notes) {
    m_notes = notes;
    showNotes();
}

void NotesBanner::showNotes() {
    QStringList texts;
    for (const QString &note : m_notes)
        texts.append(noteText(note));
    QString detail;
    // Without notes this is an empty string, and setContent then hides the detail label.
    if (!m_expanded)
        detail = texts.value(0);
    else {
        for (QString &text : texts)
            text.prepend(QStringLiteral("• "));
        detail = texts.join(u'\n');
    }
    setContent(uiText("%lld notes from reading this statement", {qint64(m_notes.size())}), detail);
    // A single note is already shown in full, so there is nothing to expand.
    m_toggle->setVisible(m_notes.size() >= 2);
    m_toggle->setText(m_expanded ? uiText("Show Less") : uiText("Show All"));
}

} // namespace tamberlode
