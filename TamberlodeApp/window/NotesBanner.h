#pragma once

#include "TamberlodeApp/window/Notice.h"

#include <QStringList>

class QPushButton;

namespace tamberlode {

// The notes the reader left: the first one, or all of them when expanded.
class NotesBanner : public Notice {
    Q_OBJECT

public:
    explicit NotesBanner(QWidget *parent);
    void update(const QStringList &notes);
    bool expanded() const { return m_expanded; }
    QPushButton *toggleButton() const { return m_toggle; }

protected:
    void becamePresent() override;

private:
    void showNotes();

    QStringList m_notes;
    bool m_expanded = false;
    QPushButton *m_toggle;
};

} // namespace tamberlode
