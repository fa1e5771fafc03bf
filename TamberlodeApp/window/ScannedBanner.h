#pragma once

#include "TamberlodeApp/window/Notice.h"

namespace tamberlode {

struct ReviewStatement;

// Pages that are scans, whose rows were not read.
class ScannedBanner : public Notice {
    Q_OBJECT

public:
    explicit ScannedBanner(QWidget *parent);
    void update(const ReviewStatement &statement);
};

} // namespace tamberlode
