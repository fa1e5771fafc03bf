#include "TamberlodeApp/window/LabelledComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace tamberlode {

namespace {

// Qt's own reading of a combo box that is not editable (its list as the one
// child, the current choice as the value, the menu actions), named by the
// box's name rather than by its current choice; each change of choice is
// announced with the new one.
class LabelledComboAccessible : public QAccessibleWidget {
public:
    explicit LabelledComboAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {
        // Made once a screen reader asks, and kept while the box lives.
        QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString &text) {
            QAccessibleValueChangeEvent changed(box, text);
            QAccessible::updateAccessibility(&changed);
        });
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        return state;
    }

    int childCount() const override { return 1; }

    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &name) override {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *labelledCombo(const QString &className, QObject *object) {
    auto *box = qobject_cast<QComboBox *>(object);
    if (className != u"QComboBox" || !box || box->isEditable())
        return nullptr;
    auto *named = new LabelledComboAccessible(box);
    // Unnamed boxes keep Qt's own reading.
    if (named->text(QAccessible::Name).isEmpty()) {
        delete named;
        return nullptr;
    }
    return named;
}

} // namespace

void nameComboBoxesByLabel() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(labelledCombo);
    installed = true;
}

} // namespace tamberlode
