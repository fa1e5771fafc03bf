/*
 * Words the notice about a statement's date order and lets its button ask the model for the
 * opposite order. Each update stores the statement's id and the other order in m_statement and
 * m_other, and a click uses whatever the last update stored.
 */
#include "TamberlodeApp/window/DateOrderBanner.h"

#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tamberlode {

DateOrderBanner::DateOrderBanner(AppModel *model, QWidget *parent)
    : Notice(StatusColor::orange, QStringLiteral("calendar.badge.exclamationmark"), parent),
      m_model(model), m_readAgain(new QPushButton(this)) {
    side()->setSpacing(12);
    side()->addWidget(m_readAgain, 0, Qt::AlignVCenter);
    connect(m_readAgain, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->readAgain(m_statement, m_other);
    });
}

void DateOrderBanner::update(const ReviewStatement &statement) {
    m_statement = statement.id;
    const bool dayFirst = statement.dateOrder == DateOrder::dayFirst;
    // A statement now read day-first offers month-first, and the reverse, so the button proposes a
    // change of order.
    m_other = dayFirst ? DateOrder::monthFirst : DateOrder::dayFirst;
    QStringList reasons;
    // The reasons appear only in the title for month-first dates; the day-first title takes no
    // arguments.
    for (RegionHints::Reason reason : statement.hints.reasons())
        reasons.append(label(reason));
    setContent(dayFirst ? uiText("These dates look month-first (US).")
                        : uiText("This statement doesn’t look like a US one (%@).",
                                 {reasons.join(QStringLiteral(", "))}),
               uiText("Dates are being read as %@. If that’s wrong, 03/04 means a different day "
                      "and the balance check can’t catch it.",
                      {label(statement.dateOrder)}));
    m_readAgain->setText(uiText("Read as %@", {label(m_other)}));
}

} // namespace tamberlode
