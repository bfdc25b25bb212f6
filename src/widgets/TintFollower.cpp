#include "TintFollower.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

namespace {

// Applies a colour to the widget it belongs to whenever that widget's palette changes. One of each
// kind per widget, found again by its name.
class PaletteFollower : public QObject
{
public:
    PaletteFollower(QWidget* widget, const QString& kind)
        : QObject(widget)
    {
        setObjectName(kind);
        widget->installEventFilter(this);
    }

    static void follow(QWidget* widget, const QString& kind, std::function<void()> apply)
    {
        PaletteFollower* follower = nullptr;
        for (QObject* child : widget->children()) {
            if (auto* found = dynamic_cast<PaletteFollower*>(child); found && found->objectName() == kind)
                follower = found;
        }
        if (!follower)
            follower = new PaletteFollower(widget, kind);
        follower->m_apply = std::move(apply);
        follower->m_apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Setting a text colour changes the palette once more, to what it already is: that ends it.
        if (watched == parent() && event->type() == QEvent::PaletteChange && m_apply)
            m_apply();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};

} // namespace

namespace TintFollower {

void follow(QWidget* widget, std::function<void()> apply)
{
    PaletteFollower::follow(widget, QStringLiteral("colours"), std::move(apply));
}

void setTextTint(QWidget* widget, Tint tint)
{
    PaletteFollower::follow(widget, QStringLiteral("textTint"), [widget, tint] {
        // The colour set here becomes the widget's own: the primary text colour is read from what
        // the widget would have without it.
        const QWidget* parent = widget->parentWidget();
        const QColor colour = tint == Tint::primary
            ? (parent ? parent->palette() : QGuiApplication::palette()).color(QPalette::WindowText)
            : tintColor(tint, widget);
        setTextColour(widget, colour);
    });
}

void setSymbolTint(QLabel* label, const SymbolStyle& style, int size)
{
    PaletteFollower::follow(label, QStringLiteral("symbolTint"),
                            [label, style, size] { label->setPixmap(symbolPixmap(style, size, label)); });
}

} // namespace TintFollower
