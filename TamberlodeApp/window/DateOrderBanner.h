#pragma once

#include "TamberlodeApp/window/Notice.h"
#include "TamberlodeKit/reading/DateOrder.h"

#include <QPointer>
#include <QUuid>

class QPushButton;

namespace tamberlode {

class AppModel;
struct ReviewStatement;

// The dates may be read in the wrong order; offers to read the statement
// again the other way.
class DateOrderBanner : public Notice {
    Q_OBJECT

public:
    DateOrderBanner(AppModel *model, QWidget *parent);
    void update(const ReviewStatement &statement);
    QPushButton *readAgainButton() const { return m_readAgain; }

private:
    QPointer<AppModel> m_model;
    QPushButton *m_readAgain;
    QUuid m_statement;
    DateOrder m_other = DateOrder::dayFirst;
};

} // namespace tamberlode
