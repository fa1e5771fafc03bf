#pragma once

namespace tamberlode {

class AppModel;

// Which menu commands can run now; the items not named here always can.
struct MenuState {
    bool closeStatement = false;
    bool exportStatement = false;
    bool exportAll = false;
    bool nextRowToCheck = false;
    bool selectLikelyRows = false;
    bool markAsChecked = false;
    bool reverseSign = false;
    bool addRowBelow = false;
    bool deleteRows = false;
    bool readMonthFirst = false;
    bool readDayFirst = false;

    friend bool operator==(const MenuState &, const MenuState &) = default;

    static MenuState of(const AppModel &model);
};

} // namespace tamberlode
