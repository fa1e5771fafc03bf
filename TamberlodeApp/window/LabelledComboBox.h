#pragma once

namespace tamberlode {

// Screen readers on Linux get a combo box's current choice as its name, so
// "Amounts" is read as "One column (money out negative)". From this call on,
// a combo box that has a name (its own, or its label's through a buddy) is
// named by it, and reads otherwise as Qt's own: its current choice is its
// value, its list its child, and a change of choice is announced.
void nameComboBoxesByLabel();

} // namespace tamberlode
