/*
 * Warns that some rows lack a year and lets the user set one. Typing enables the button only while
 * validYear() accepts the text; the button and the Return key both lead to setYear(), which checks
 * again and passes the year to the model.
 */
#include "TamberlodeApp/window/YearBanner.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeApp/window/YearText.h"

#include <QBoxLayout>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace tamberlode {

YearBanner::YearBanner(AppModel *model, QWidget *parent)
    : Notice(StatusColor::orange, QStringLiteral("calendar.badge.exclamationmark"), parent),
      m_model(model), m_year(new QLineEdit(this)),
      m_set(new QPushButton(uiText("Set Year"), this)) {
    m_year->setFixedWidth(64);
    m_year->setPlaceholderText(QStringLiteral("2026"));
    m_year->setAccessibleName(uiText("Year"));
    m_year->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    side()->setSpacing(12);
    side()->addWidget(m_year, 0, Qt::AlignVCenter);
    side()->addWidget(m_set, 0, Qt::AlignVCenter);
    connect(m_year, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_set->setEnabled(validYear(text).has_value()); });
    connect(m_year, &QLineEdit::returnPressed, this, &YearBanner::setYear);
    connect(m_set, &QPushButton::clicked, this, &YearBanner::setYear);
    // Comes after the connections, so that filling in the first year also sets the button's state.
    becamePresent();
}

void YearBanner::becamePresent() {
    m_year->setText(QString::number(QDate::currentDate().year()));
}

// Leaves the field alone, so a year being typed survives an update of the text.
void YearBanner::update(const ReviewStatement &statement) {
    setContent(uiText("%lld rows have no year", {qint64(statement.yearUnknownCount())}),
               uiText("No statement period or year could be read on the statement, so these dates "
                      "show “????”. Set the year before exporting; you can still type a different "
                      "date in any row."));
}

void YearBanner::setYear() {
    const std::optional<int> year = validYear(m_year->text());
    // Return arrives here even while the button is disabled: 1899 beeps, 0002024 passes as 2024.
    if (!year || !m_model) {
        Desktop::beep();
        return;
    }
    m_model->setYear(*year, uiText("Set Year"));
}

} // namespace tamberlode
