#include "HeadingAccessible.h"

#include <QLabel>

namespace {

constexpr char headingProperty[] = "sentrelHeading";

QAccessibleInterface* headingFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QLabel") || !HeadingAccessible::isHeading(object))
        return nullptr;
    auto* label = qobject_cast<QLabel*>(object);
    return label ? new HeadingAccessible(label) : nullptr;
}

} // namespace

HeadingAccessible::HeadingAccessible(QLabel* label)
    : QAccessibleWidget(label, QAccessible::Heading)
{
}

void HeadingAccessible::markHeading(QLabel* label)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(headingProperty, true);
    // Qt has read the label as a plain one already (setting its text makes it look the label's
    // interface up, whether a screen reader listens or not): that reading is dropped, so the next
    // one finds the heading.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
    if (read && read->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
}

bool HeadingAccessible::isHeading(const QObject* object)
{
    return object && object->property(headingProperty).toBool();
}

QString HeadingAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<const QLabel*>(widget())->text() : name;
    }
    return QAccessibleWidget::text(t);
}
