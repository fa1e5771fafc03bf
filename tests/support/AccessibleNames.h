#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tamberlode::testing {

// What a screen reader calls a control: the label tied to it, else its own
// name. A combo box's own name on Linux is its value, which names no setting.
inline QString settingName(QAccessibleInterface *control) {
    const auto labels = control->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name);
    return control->role() == QAccessible::ComboBox ? QString() : control->text(QAccessible::Name);
}

inline QString settingName(QWidget *control) {
    return settingName(QAccessible::queryAccessibleInterface(control));
}

// The shown controls and texts under `root` that a screen reader would read
// without a name, as "role of object".
inline QStringList unnamedElements(QWidget *root) {
    static const QList<QAccessible::Role> needNames{
        QAccessible::PushButton, QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::PageTab,  QAccessible::EditableText,
        QAccessible::SpinBox,    QAccessible::Link,     QAccessible::StaticText,
        QAccessible::Grouping};
    QStringList unnamed;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *element) {
        if (!element || element->state().invisible)
            return;
        if (needNames.contains(element->role()) && settingName(element).trimmed().isEmpty()) {
            const QObject *object = element->object();
            const QObject *parent = object ? object->parent() : nullptr;
            unnamed.append(QStringLiteral("role %1 of %2 %3 in %4")
                               .arg(int(element->role()))
                               .arg(object ? object->metaObject()->className() : "")
                               .arg(object ? object->objectName() : QString())
                               .arg(parent ? parent->metaObject()->className() : ""));
        }
        for (int i = 0; i < element->childCount(); ++i)
            walk(element->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return unnamed;
}

} // namespace tamberlode::testing
