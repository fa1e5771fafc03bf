#pragma once

#include "TamberlodeApp/window/Notice.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace tamberlode {

class AppModel;
struct ReviewStatement;

// Rows whose year was not read, with a field to give them one.
class YearBanner : public Notice {
    Q_OBJECT

public:
    YearBanner(AppModel *model, QWidget *parent);

    void update(const ReviewStatement &statement);
    QLineEdit *yearField() const { return m_year; }
    QPushButton *setButton() const { return m_set; }
    // Applies a valid year to the selected statement's rows, or beeps.
    void setYear();

protected:
    void becamePresent() override;

private:
    QPointer<AppModel> m_model;
    QLineEdit *m_year;
    QPushButton *m_set;
};

} // namespace tamberlode
