#include "TamberlodeApp/window/LabelledComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace tamberlode {

namespace {

class LabelledComboAccessible : public QAccessibleWidget {
public:
    explicit LabelledComboAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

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

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override {
        if (name == showMenuAction() || name == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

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
