// Every screen of the dashboard as a keyboard-only user and a screen-reader user meet it: what Tab
// reaches, where the focus lands when a screen or sheet opens, closes or finishes an action, and
// the order and words a screen reader reads.
#include "AboutStatusPageView.h"
#include "AccessibleNames.h"
#include "AppStateFixture.h"
#include "ComponentChoiceLoader.h"
#include "ComponentDetailView.h"
#include "CreateIncidentView.h"
#include "CreateMaintenanceView.h"
#include "DashboardView.h"
#include "DrawnText.h"
#include "FocusChain.h"
#include "IncidentDetailView.h"
#include "IncidentListModel.h"
#include "MaintenanceDetailView.h"
#include "MonitorDetailView.h"
#include "MonitorRowController.h"
#include "MonitorRowView.h"
#include "NavigationStack.h"
#include "RowListView.h"
#include "SettingsView.h"
#include "StatusPageComponentsView.h"
#include "StatusPageDetailView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageMaintenancesView.h"
#include "StatusPageMonitorsView.h"
#include "UrlRecorder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// One page with a record of every kind. Single quotes stand for double quotes.
QJsonObject account()
{
    return QJsonDocument::fromJson(
               QByteArray("{'pages': [{'id': 'p1', 'name': 'Checkout', 'status': 'degraded',"
                          "            'url': 'https://status.example.com', 'created_at': '2025-01-01T10:00:00Z',"
                          "            'updated_at': '2025-03-01T10:00:00Z'}],"
                          " 'incidents': ["
                          "   {'id': 'i1', 'title': 'Payments failing', 'status_page_id': 'p1',"
                          "    'created_at': '2025-03-01T10:00:00Z', 'message': 'Looking into it.'},"
                          "   {'id': 'i2', 'title': 'Slow search', 'status_page_id': 'p1',"
                          "    'created_at': '2025-03-01T09:00:00Z'}],"
                          " 'maintenances': ["
                          "   {'id': 'm1', 'title': 'DB upgrade', 'status_page_id': 'p1', 'status': 'scheduled',"
                          "    'starts_at': '2030-03-01T10:00:00Z', 'ends_at': '2030-03-01T12:00:00Z'},"
                          "   {'id': 'm2', 'title': 'Cache flush', 'status_page_id': 'p1', 'status': 'scheduled',"
                          "    'starts_at': '2030-03-02T10:00:00Z', 'ends_at': '2030-03-02T12:00:00Z'}],"
                          " 'component_groups': [{'id': 'g1', 'name': 'Core', 'status_page_id': 'p1'}],"
                          " 'components': ["
                          "   {'id': 'c1', 'name': 'API', 'monitor_state': 'up', 'component_group_id': 'g1',"
                          "    'status_page_id': 'p1', 'url': 'https://api.example.com'},"
                          "   {'id': 'c2', 'name': 'Docs', 'monitor_state': 'up', 'status_page_id': 'p1'}],"
                          " 'monitors': ["
                          "   {'id': 'mon1', 'name': 'Checkout API', 'type': 'http', 'state': 'up', 'enabled': true,"
                          "    'target': 'https://api.example.com/health', 'interval_seconds': 60,"
                          "    'status_page_id': 'p1', 'updated_at': '2025-02-20T08:00:00Z'},"
                          "   {'id': 'mon2', 'name': 'Nightly export', 'type': 'custom', 'enabled': false,"
                          "    'status_page_id': 'p1'}],"
                          " 'metrics': {'mon1': {'avg_ms': 245, 'uptime_percentage': 99.95,"
                          "   'response_time_change': 3.2, 'response_time_trend': 'up', 'uptime_trend': 'stable',"
                          "   'latency': [180, 210, 260, 240],"
                          "   'region_states': [{'region_id': 'eu-1', 'region_name': 'Frankfurt', 'status': 'up',"
                          "                      'avg_ms': 120}]}}}")
                   .replace('\'', '"'))
        .object();
}

enum class Screen {
    pages,
    overview,
    incidents,
    incident,
    incidentUpdate,
    newIncident,
    maintenances,
    maintenance,
    maintenanceEdit,
    newMaintenance,
    monitors,
    monitorMetrics,
    monitor,
    components,
    component,
    componentEdit,
    settings,
    settingsWithKey,
    about,
};

QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                          read ? read->text(QAccessible::Name) : QString());
}

// The controls of `window` a user works with, as shown now: Qt's own inner parts left out, and a
// list that only shows (it takes no focus at all) too.
QList<QWidget*> shownControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->objectName().startsWith(QStringLiteral("qt_"))
            || widget->window() != window)
            continue;
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QComboBox*>(widget)
            || qobject_cast<QTabBar*>(widget) || qobject_cast<QTimeEdit*>(widget)
            || (qobject_cast<QAbstractItemView*>(widget) && widget->focusPolicy() != Qt::NoFocus);
        if (control)
            controls << widget;
    }
    return controls;
}

// The row of `list` whose accessible name starts with `name`.
QModelIndex rowNamed(QAbstractItemView* list, const QString& name)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data(Qt::AccessibleTextRole).toString().startsWith(name))
            return index;
    }
    return {};
}

// The names a screen reader meets walking the tree under `root` depth first, in order.
void readInOrder(QAccessibleInterface* read, QStringList& names)
{
    if (!read || read->state().invisible)
        return;
    names << read->text(QAccessible::Name);
    for (int i = 0; i < read->childCount(); ++i)
        readInOrder(read->child(i), names);
}

// The descriptions under `root` that a screen reader would read as markup.
void markupDescriptions(QAccessibleInterface* read, QStringList& found)
{
    if (!read)
        return;
    const QString description = read->text(QAccessible::Description);
    if (description.contains(u'<'))
        found << read->text(QAccessible::Name) + QStringLiteral(": ") + description;
    for (int i = 0; i < read->childCount(); ++i)
        markupDescriptions(read->child(i), found);
}

// One element of the accessibility tree as it shows: where it is in the tree (the child indices
// from the window down), what it is, and its box and the box of what is drawn in it, in the
// window's coordinates.
struct ShownElement
{
    QString path;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QRect box;
    QRect ink;

    bool operator==(const ShownElement&) const = default;
};

QString describe(const ShownElement& element)
{
    return QStringLiteral("%1 (role %2, at %3)").arg(element.name).arg(int(element.role)).arg(element.path);
}

QString describe(const QRect& box)
{
    return QStringLiteral("[%1..%2 x %3..%4]").arg(box.left()).arg(box.right()).arg(box.top()).arg(box.bottom());
}

// The part of `box` that shows in `window`: the box cut to the nearest widget and every widget
// around it (a row scrolled half out of its list shows only its visible half).
QRect visiblePart(QAccessibleInterface* read, const QRect& box, QWidget* window)
{
    QRect visible = box & window->rect();
    for (QAccessibleInterface* at = read; at; at = at->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(at->object())) {
            for (const QWidget* around = widget; around && around != window; around = around->parentWidget())
                visible &= QRect(around->mapTo(window, QPoint(0, 0)), around->size());
            break;
        }
    }
    return visible;
}

// The box of what is drawn in `box` of `picture`: the pixels that stand out from the colour most of
// the box has (its background, or a button's face), a couple of pixels in from its edges so a
// frame does not count, nor a line across the whole box (a focus frame drawn inside a row, a
// separator). The whole box when nothing stands out.
QRect inkBox(const QImage& picture, const QRect& box)
{
    const QRect inner = box.width() > 8 && box.height() > 8 ? box.adjusted(2, 2, -2, -2) : box;
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const auto stands = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                         std::abs(qBlue(pixel) - qBlue(background))})
            > 32;
    };
    // A line is a row (or column) that stands out over nine tenths of a box wider (taller) than
    // any glyph.
    QList<bool> lineRow(inner.height()), lineColumn(inner.width());
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        int count = 0;
        for (int x = inner.left(); x <= inner.right(); ++x)
            count += stands(x, y);
        lineRow[y - inner.top()] = inner.width() > 40 && count * 10 >= inner.width() * 9;
    }
    for (int x = inner.left(); x <= inner.right(); ++x) {
        int count = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            count += stands(x, y);
        lineColumn[x - inner.left()] = inner.height() > 40 && count * 10 >= inner.height() * 9;
    }
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            if (!lineRow[y - inner.top()] && !lineColumn[x - inner.left()] && stands(x, y))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.isEmpty() ? box : ink;
}

// The nodes under `read` that a screen reader finds but that take no room on screen.
void emptyNodes(QAccessibleInterface* read, QStringList& found)
{
    // Qt's own inner parts (a calendar's day table and its corner) are Qt's.
    if (read && read->object() && read->object()->objectName().startsWith(QStringLiteral("qt_")))
        return;
    if (!read || read->state().invisible)
        return;
    if (read->rect().isEmpty())
        found << QStringLiteral("role %1 \"%2\"").arg(int(read->role())).arg(read->text(QAccessible::Name));
    for (int i = 0; i < read->childCount(); ++i)
        emptyNodes(read->child(i), found);
}

// The parts of the rows under `read` that a screen reader finds but that do not show (a stand-in
// for a control that shows instead, a line not built yet).
void hiddenRowParts(QAccessibleInterface* read, QStringList& found)
{
    if (!read || read->state().invisible)
        return;
    for (int i = 0; i < read->childCount(); ++i) {
        QAccessibleInterface* part = read->child(i);
        if (read->role() == QAccessible::ListItem && part && part->state().invisible)
            found << QStringLiteral("%1: role %2 \"%3\"")
                         .arg(read->text(QAccessible::Name).section(u',', 0, 0))
                         .arg(int(part->role()))
                         .arg(part->text(QAccessible::Name));
        hiddenRowParts(part, found);
    }
}

// A message is one element here: how its text lies within it is the message view's own.
bool isMessage(const QAccessibleInterface* read)
{
    const QObject* object = read->object();
    return object && object->inherits("StatusMarkdownContent");
}

// The named elements under `read`, with what is drawn in them where `picture` is given.
void collectShown(QAccessibleInterface* read, const QString& path, QWidget* window, const QImage* picture,
                  QList<ShownElement>& out)
{
    if (!read || read->state().invisible)
        return;
    const QString name = read->text(QAccessible::Name);
    const QRect global = read->rect();
    const QRect box(global.topLeft() - window->mapToGlobal(QPoint(0, 0)), global.size());
    const QRect visible = visiblePart(read, box, window);
    const bool whole = isMessage(read);
    // What is drawn is checked in the elements that hold no others (a box around several shows
    // them all, each checked on its own), and only where all of it shows: a text's letters are
    // not mirrored, so a slice of it is not either.
    const bool leaf = read->childCount() == 0 || whole;
    const bool inked = picture && leaf && !whole && visible == box;
    if (!name.trimmed().isEmpty() && !visible.isEmpty())
        out << ShownElement{path, read->role(), name, visible, inked ? inkBox(*picture, visible) : visible};
    if (whole)
        return;
    for (int i = 0; i < read->childCount(); ++i)
        collectShown(read->child(i), path + u'.' + QString::number(i), window, picture, out);
}

// Every named element that shows in `window`, read from the accessibility tree, with its boxes.
QList<ShownElement> shownElements(QWidget* window)
{
    // What was built last shows and is laid out on the next turns of the event loop (a picker
    // widens for what it loaded): the screen is read once it stays as it is. The pointer rests
    // outside, where it lights up nothing.
    QCursor::setPos(window->mapToGlobal(QPoint(-100, -100)));
    // Laid out afresh at the window's size: a wrapped text may keep the height it took at a width
    // it passed through while the screen was built (how long the building took decides that).
    const QList<QLayout*> layouts = window->findChildren<QLayout*>();
    for (QLayout* layout : layouts)
        layout->invalidate();
    QList<ShownElement> last;
    static_cast<void>(QTest::qWaitFor([window, &last] {
        QStringList empty;
        emptyNodes(QAccessible::queryAccessibleInterface(window), empty);
        QList<ShownElement> now;
        collectShown(QAccessible::queryAccessibleInterface(window), QStringLiteral("0"), window, nullptr, now);
        const bool settled = empty.isEmpty() && now == last;
        last = now;
        return settled;
    }));
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<ShownElement> out;
    collectShown(QAccessible::queryAccessibleInterface(window), QStringLiteral("0"), window, &picture, out);
    return out;
}

// `box` of a window `width` wide seen in a mirror.
QRect mirrored(const QRect& box, int width)
{
    return QRect(width - 1 - box.right(), box.top(), box.width(), box.height());
}

bool near(const QRect& a, const QRect& b)
{
    constexpr int slack = 2;
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.right() - b.right()) <= slack
        && std::abs(a.top() - b.top()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

} // namespace

class ScreenWalkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStateFixture> app;
    std::unique_ptr<DashboardView> view;

    RowListView* pageList() const { return view->findChild<RowListView*>(QStringLiteral("pageList")); }
    StatusPageDetailView* detail() const { return view->detailView(); }

    template<typename Tab>
    Tab* tab(StatusPageDetailView::Tab which)
    {
        detail()->selectTab(which);
        return qobject_cast<Tab*>(detail()->tabView());
    }

    // Opens the row named `name` of the shown tab's list by the keys, as a user does.
    bool openRow(QAbstractItemView* list, const QString& name)
    {
        if (!QTest::qWaitFor([&] { return rowNamed(list, name).isValid(); }))
            return false;
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(rowNamed(list, name));
        QTest::keyClick(list, Qt::Key_Return);
        return view->navigation()->depth() == 3;
    }

    template<typename Sheet>
    Sheet* sheetOpened()
    {
        Sheet* sheet = nullptr;
        if (!QTest::qWaitFor([&] { return (sheet = view->findChild<Sheet*>()) && sheet->isActiveWindow(); }))
            return nullptr;
        QCoreApplication::processEvents();
        return sheet;
    }

    // Whether a creation sheet's choice of components has loaded, so the sheet shows its pickers.
    static bool loaded(const ComponentChoiceLoader* loader)
    {
        const bool done = QTest::qWaitFor(
            [loader] { return !loader->isLoadingComponents() && !loader->components().isEmpty(); });
        QCoreApplication::processEvents();
        return done;
    }

    QAbstractButton* button(QWidget* root, const QString& name) const
    {
        for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>()) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(candidate);
            if (candidate->isVisible() && read && read->text(QAccessible::Name) == name)
                return candidate;
        }
        return nullptr;
    }

    // Opens `screen` from the dashboard's list; the window it shows in, or null.
    QWidget* open(Screen screen)
    {
        if (screen == Screen::pages)
            return view.get();
        if (screen == Screen::about) {
            AboutStatusPageView::present(view.get());
            return sheetOpened<AboutStatusPageView>();
        }
        if (screen == Screen::settings || screen == Screen::settingsWithKey) {
            app->keys.setStoredKey(screen == Screen::settings ? std::nullopt
                                                              : std::optional(QStringLiteral("sk-test")));
            view->showSettings();
            auto* sheet = sheetOpened<SettingsView>();
            // The sheet looks for a stored key once it shows, and switches to its stored mode then.
            if (sheet && screen == Screen::settingsWithKey
                && !QTest::qWaitFor([&] { return sheet->mode() == SettingsView::Mode::stored; }))
                return nullptr;
            QCoreApplication::processEvents();
            return sheet;
        }
        pageList()->setFocus(Qt::TabFocusReason);
        pageList()->setCurrentIndex(rowNamed(pageList(), QStringLiteral("Checkout")));
        QTest::keyClick(pageList(), Qt::Key_Return);
        if (!detail())
            return nullptr;
        switch (screen) {
        case Screen::pages:
        case Screen::settings:
        case Screen::settingsWithKey:
        case Screen::about:
        case Screen::overview:
            return view.get();
        case Screen::monitors:
        case Screen::monitorMetrics:
        case Screen::monitor: {
            auto* monitors = tab<StatusPageMonitorsView>(StatusPageDetailView::Tab::monitors);
            if (!QTest::qWaitFor([&] { return monitors->rows().size() == 2; }))
                return nullptr;
            MonitorRowView* first = monitors->rows().constFirst();
            if (screen == Screen::monitorMetrics) {
                first->latencyButton()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(first->latencyButton(), Qt::Key_Space);
                if (!QTest::qWaitFor([&] { return first->controller()->metrics().has_value(); }))
                    return nullptr;
            }
            if (screen == Screen::monitor) {
                first->detailsButton()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(first->detailsButton(), Qt::Key_Space);
                if (view->navigation()->depth() != 3)
                    return nullptr;
            }
            QCoreApplication::processEvents();
            return view.get();
        }
        case Screen::incidents:
        case Screen::incident:
        case Screen::incidentUpdate:
        case Screen::newIncident: {
            auto* incidents = tab<StatusPageIncidentsView>(StatusPageDetailView::Tab::incidents);
            if (!QTest::qWaitFor([&] { return incidents->rowModel()->rowCount() == 2; }))
                return nullptr;
            if (screen == Screen::newIncident) {
                incidents->newIncident();
                auto* sheet = sheetOpened<CreateIncidentView>();
                return sheet && loaded(sheet->loader()) ? sheet : nullptr;
            }
            if (screen != Screen::incidents && !openRow(incidents->list(), QStringLiteral("Payments failing")))
                return nullptr;
            if (screen == Screen::incidentUpdate)
                QTest::keyClick(button(view.get(), QStringLiteral("Add Update")), Qt::Key_Space);
            return view.get();
        }
        case Screen::maintenances:
        case Screen::maintenance:
        case Screen::maintenanceEdit:
        case Screen::newMaintenance: {
            auto* maintenances = tab<StatusPageMaintenancesView>(StatusPageDetailView::Tab::maintenances);
            auto* list = maintenances->findChild<RowListView*>(QStringLiteral("maintenanceList"));
            if (!QTest::qWaitFor([&] { return list->isVisible() && list->model()->rowCount() == 2; }))
                return nullptr;
            if (screen == Screen::newMaintenance) {
                maintenances->newMaintenanceButton()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(maintenances->newMaintenanceButton(), Qt::Key_Space);
                auto* sheet = sheetOpened<CreateMaintenanceView>();
                return sheet && loaded(sheet->loader()) ? sheet : nullptr;
            }
            if (screen != Screen::maintenances && !openRow(list, QStringLiteral("DB upgrade")))
                return nullptr;
            if (screen == Screen::maintenanceEdit)
                view->findChild<MaintenanceDetailView*>()->editAction()->trigger();
            return view.get();
        }
        case Screen::components:
        case Screen::component:
        case Screen::componentEdit: {
            detail()->selectTab(StatusPageDetailView::Tab::components);
            auto* list = detail()->tabView()->findChild<RowListView*>(QStringLiteral("componentList"));
            if (screen != Screen::components && !openRow(list, QStringLiteral("API")))
                return nullptr;
            if (screen != Screen::components) {
                // The screen shows the component's group once the groups have loaded.
                auto* component = view->findChild<ComponentDetailView*>();
                const auto showsGroup = [&] { return component->findChild<QWidget*>(QStringLiteral("groupValue")); };
                if (!component || !QTest::qWaitFor(showsGroup))
                    return nullptr;
                if (screen == Screen::componentEdit)
                    component->startEditing();
                QCoreApplication::processEvents();
                return view.get();
            }
            if (!QTest::qWaitFor([&] { return rowNamed(list, QStringLiteral("Docs")).isValid(); }))
                return nullptr;
            return view.get();
        }
        }
        return nullptr;
    }

    // Opens the screen of the test's row, laid out in the row's direction; the window it shows in,
    // or null.
    QWidget* openRowsScreen()
    {
        QFETCH(Screen, screen);
        QFETCH(Qt::LayoutDirection, direction);
        if (direction != Qt::LeftToRight && !showDashboard(direction))
            return nullptr;
        return open(screen);
    }

    void closeSheets()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != view.get() && window->isVisible() && qobject_cast<QDialog*>(window))
                window->close();
    }

    // A new dashboard over a new account, laid out in `direction`, showing its list of pages.
    bool showDashboard(Qt::LayoutDirection direction)
    {
        closeSheets();
        view.reset();
        app.reset();
        QGuiApplication::setLayoutDirection(direction);
        app = std::make_unique<AppStateFixture>(QStringLiteral("sk-test"));
        app->fake.setAccount(account());
        view = std::make_unique<DashboardView>(&app->state);
        view->show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()))
            return false;
        app->state.refreshNow();
        return QTest::qWaitFor([&] { return view->content() == DashboardView::Content::list; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A text cursor that blinks would draw in one picture of a field and not in the next.
        QApplication::setCursorFlashTime(0);
    }

    void init() { QVERIFY(showDashboard(Qt::LeftToRight)); }

    void cleanup()
    {
        closeSheets();
        view.reset();
        app.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void everyControlIsATabStopWithAName_data() { screenTable(); }

    // Every screen, in a left-to-right and (with `mirroredToo`) in a mirrored layout, with the name
    // of what holds the focus once it opened (empty: not pinned).
    static void screenTable(bool mirroredToo = true)
    {
        struct Row
        {
            const char* name;
            Screen screen;
            const char* firstFocus;
        };
        static const Row rows[] = {
            {"the list of pages: Settings and Refresh Now too", Screen::pages, "Status Pages"},
            {"a page's overview", Screen::overview, "Overview"},
            {"the incidents: New Incident too", Screen::incidents, ""},
            {"an incident opens on Close, not on Delete Incident", Screen::incident, "Close"},
            {"an update being written: Cancel too", Screen::incidentUpdate, "Update"},
            {"the new incident opens on its title", Screen::newIncident, "Incident Title"},
            {"the maintenances", Screen::maintenances, ""},
            {"a maintenance opens on Close", Screen::maintenance, "Close"},
            {"a maintenance's message lets Tab go on", Screen::maintenanceEdit, "Title"},
            {"the new maintenance opens on its title, its message lets Tab go on", Screen::newMaintenance,
             "Maintenance Title"},
            {"the monitors", Screen::monitors, ""},
            {"a monitor's metrics", Screen::monitorMetrics, ""},
            {"a monitor opens on Close", Screen::monitor, "Close"},
            {"the components", Screen::components, ""},
            {"a component opens on Close, not on Delete", Screen::component, "Close"},
            {"a component being edited", Screen::componentEdit, ""},
            {"settings: the key field is named", Screen::settings, "API Key"},
            {"settings with a stored key open on Done, not on Delete API Key", Screen::settingsWithKey, "Done"},
            {"the About sheet's links", Screen::about, ""},
        };
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("firstFocus");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            if (direction == Qt::RightToLeft && !mirroredToo)
                break;
            for (const Row& row : rows) {
                QTest::addRow("%s%s", row.name, direction == Qt::RightToLeft ? ", mirrored" : "")
                    << row.screen << QString::fromUtf8(row.firstFocus) << direction;
            }
        }
    }

    // On every screen Tab reaches each control that shows, once a round, in reading order (top to
    // bottom, leading to trailing side), and comes back to where it began (no field keeps it);
    // Shift+Tab walks the same way back, and each stop has a name.
    void everyControlIsATabStopWithAName()
    {
        QFETCH(QString, firstFocus);
        QWidget* window = openRowsScreen();
        QVERIFY(window);
        QCoreApplication::processEvents();
        QWidget* focus = window->focusWidget();
        QVERIFY2(focus, "the focus fell to nothing");
        if (!firstFocus.isEmpty())
            QCOMPARE(describe(focus).section(u'"', 1, 1), firstFocus);
        // Whatever a screen opens on, it is not what deletes: a Return or Space meant for the
        // screen would ask to delete.
        QVERIFY2(!describe(focus).section(u'"', 1, 1).startsWith(QStringLiteral("Delete")), qPrintable(describe(focus)));

        const QString fault = FocusChain::walkFault(focus, focus);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QList<QWidget*> cycle = FocusChain::cycle(focus);
        QStringList missed;
        for (QWidget* control : shownControls(window)) {
            // A list may hand the focus on to its rows' controls; the buttons of a choice of one
            // (a segmented control) are one stop, whose arrow keys move between them.
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const QButtonGroup* group =
                button && button->group() && button->group()->exclusive() ? button->group() : nullptr;
            bool reached = false;
            for (QWidget* stop : cycle) {
                const auto* other = qobject_cast<QAbstractButton*>(stop);
                reached = reached || stop == control || stop->focusProxy() == control || control->focusProxy() == stop
                       || control->isAncestorOf(stop) || (group && other && other->group() == group);
            }
            if (!reached)
                missed << describe(control);
        }
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("out of Tab's reach: ") + missed.join(QStringLiteral(", "))));
        QStringList unnamed;
        for (QWidget* stop : cycle) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(stop);
            if (!read || read->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << FocusChain::names({stop});
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("unnamed stops: ") + unnamed.join(QStringLiteral(", "))));
    }

    void closingAScreenGivesTheFocusBackToItsRow_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("an incident, by Back") << Screen::incident << "Payments failing" << false;
        QTest::newRow("an incident, by Close") << Screen::incident << "Payments failing" << true;
        QTest::newRow("a maintenance, by Back") << Screen::maintenance << "DB upgrade" << false;
        QTest::newRow("a maintenance, by Close") << Screen::maintenance << "DB upgrade" << true;
        QTest::newRow("a component, by Close") << Screen::component << "API" << true;
    }

    // Closing a screen opened from a list, by its Close button or Back (Alt+Left), puts the focus
    // back on the list, on the row that opened it: not on a toolbar button.
    void closingAScreenGivesTheFocusBackToItsRow()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, row);
        QFETCH(bool, byCloseButton);
        QVERIFY(open(screen));
        QWidget* top = view->navigation()->top();
        if (byCloseButton) {
            QAbstractButton* close = button(top, QStringLiteral("Close"));
            QVERIFY(close);
            close->setFocus(Qt::TabFocusReason);
            QTest::keyClick(close, Qt::Key_Space);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        }
        QCOMPARE(view->navigation()->depth(), 2);
        auto* list = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
        QVERIFY2(list, qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(detail()->tabView()->isAncestorOf(list));
        QVERIFY(list->currentIndex().data(Qt::AccessibleTextRole).toString().startsWith(row));

        // And from the page itself, by the toolbar's Back button, back to the page's row.
        QAbstractButton* back = button(view.get(), QStringLiteral("Back"));
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        QCOMPARE(view->navigation()->depth(), 1);
        QCOMPARE(QApplication::focusWidget(), pageList());
    }

    // An incident's actions, done from the keyboard, leave the focus on the screen: on the next
    // action once one is done with, on "Add Update" once an update is sent or given up.
    void anIncidentsActionsKeepTheFocusOnTheScreen()
    {
        QVERIFY(open(Screen::incident));
        auto* incident = view->findChild<IncidentDetailView*>();
        QAbstractButton* acknowledge = button(incident, QStringLiteral("Acknowledge"));
        acknowledge->setFocus(Qt::TabFocusReason);
        QTest::keyClick(acknowledge, Qt::Key_Space);
        QVERIFY(incident->actionInProgress());
        QVERIFY2(QApplication::focusWidget(), "the focus fell to nothing while busy");
        QTRY_VERIFY(!incident->actionInProgress());
        QVERIFY(!acknowledge->isEnabled());
        QCOMPARE(describe(QApplication::focusWidget()), describe(button(incident, QStringLiteral("Resolve"))));

        QAbstractButton* addUpdate = button(incident, QStringLiteral("Add Update"));
        addUpdate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(addUpdate, Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Fixed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(incident, QStringLiteral("Save Update")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!incident->actionInProgress());
        QVERIFY(!incident->isEditing());
        QCOMPARE(QApplication::focusWidget(), addUpdate);

        QTest::keyClick(addUpdate, Qt::Key_Space);
        QVERIFY(incident->isEditing());
        QAbstractButton* cancel = nullptr;
        QTRY_VERIFY((cancel = button(incident, QStringLiteral("Cancel"))));
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Space);
        QVERIFY(!incident->isEditing());
        QCOMPARE(QApplication::focusWidget(), addUpdate);
    }

    // A page's address is one Tab stop that Return opens, and Shift+Tab leaves it as Tab does.
    void thePagesAddressIsOneStopThatReturnOpens()
    {
        UrlRecorder browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QVERIFY(open(Screen::overview));
        auto* bar = detail()->findChild<QTabBar*>();
        bar->setFocus(Qt::TabFocusReason);
        QWidget* link = nullptr;
        for (int press = 0; press < 4 && !link; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget()->objectName() == QStringLiteral("publicUrl"))
                link = QApplication::focusWidget();
        }
        QVERIFY(link);
        QTest::keyClick(link, Qt::Key_Return);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://status.example.com"))});
        QTest::keyClick(link, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != link);
    }

    // A refresh redraws the overview's sections; a focus on the page's address stays on it.
    void aRefreshKeepsTheFocusOnThePagesAddress()
    {
        QVERIFY(open(Screen::overview));
        auto* link = detail()->findChild<QWidget*>(QStringLiteral("publicUrl"));
        link->setFocus(Qt::TabFocusReason);
        const auto before = app->state.lastRefresh();
        app->state.refreshNow();
        QTRY_VERIFY(app->state.lastRefresh() != before);
        QTRY_COMPARE(QApplication::focusWidget(), detail()->findChild<QWidget*>(QStringLiteral("publicUrl")));
    }

    // A tab chosen by a click while the focus is in the shown tab: the focus goes to the tab bar,
    // not to nothing with the tab that goes.
    void choosingATabByClickKeepsAFocus()
    {
        QVERIFY(open(Screen::incidents));
        auto* incidents = qobject_cast<StatusPageIncidentsView*>(detail()->tabView());
        incidents->list()->setFocus(Qt::TabFocusReason);
        auto* bar = detail()->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(StatusPageDetailView::Tab::components)).center());
        QCOMPARE(detail()->selectedTab(), StatusPageDetailView::Tab::components);
        QCOMPARE(QApplication::focusWidget(), bar);
    }

    void aScreenReaderReadsEachValueAfterItsName_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QStringList>("inOrder");
        QTest::newRow("a page's address and dates")
            << Screen::overview << QStringList{"Public URL", "status.example.com", "Created", "1 Jan 2025"};
        QTest::newRow("a component's group and address")
            << Screen::component << QStringList{"Group", "Core", "URL", "https://api.example.com"};
        QTest::newRow("the settings' symbols before their texts")
            << Screen::settings << QStringList{"Secure", "Your API key is stored securely in the Keychain."};
    }

    // A detail shown as "name ... value" reads in that order, and no description reads as markup
    // (an address's tooltip is markup, to show as written).
    void aScreenReaderReadsEachValueAfterItsName()
    {
        QFETCH(Screen, screen);
        QFETCH(QStringList, inOrder);
        QWidget* window = open(screen);
        QVERIFY(window);
        if (screen == Screen::component)
            QTRY_VERIFY(view->navigation()->top()->findChild<QWidget*>(QStringLiteral("groupValue")));
        const auto readAll = [window] {
            QStringList names;
            readInOrder(QAccessible::queryAccessibleInterface(window), names);
            return names;
        };
        // A screen shows its details once what they need has loaded: the order is read once all
        // of them show, however long a slow machine takes to get there.
        QTRY_VERIFY(std::all_of(inOrder.cbegin(), inOrder.cend(),
                                [names = readAll()](const QString& name) { return names.contains(name); }));
        const QStringList names = readAll();
        qsizetype at = -1;
        for (const QString& name : inOrder) {
            const qsizetype next = names.indexOf(name, at + 1);
            QVERIFY2(next > at, qPrintable(QStringLiteral("\"%1\" is not read after \"%2\": %3")
                                               .arg(name, at >= 0 ? names.at(at) : QString(), names.join(u'|'))));
            at = next;
        }
        QStringList markup;
        markupDescriptions(QAccessible::queryAccessibleInterface(window), markup);
        QVERIFY2(markup.isEmpty(), qPrintable(markup.join(u'\n')));
    }

    void everyScreenIsMirroredRightToLeft_data() { screenTable(false); }

    // Mirrored, every screen is the mirror image of its left-to-right form: each element a screen
    // reader finds, and what is drawn in it (a text against its leading edge, a symbol before its
    // text), sits where the mirror puts it, within a pixel or two. Texts keep their own reading
    // order, so only their boxes move.
    void everyScreenIsMirroredRightToLeft()
    {
        QFETCH(Screen, screen);
        QWidget* window = open(screen);
        QVERIFY(window);
        const int width = window->width();
        const QList<ShownElement> leftToRight = shownElements(window);
        QVERIFY(showDashboard(Qt::RightToLeft));
        window = open(screen);
        QVERIFY(window);
        QCOMPARE(window->width(), width);
        QHash<QString, ShownElement> rightToLeft;
        for (const ShownElement& element : shownElements(window))
            rightToLeft.insert(element.path, element);

        QStringList faults;
        for (const ShownElement& element : leftToRight) {
            const auto other = rightToLeft.constFind(element.path);
            if (other == rightToLeft.constEnd() || other->role != element.role) {
                faults << describe(element) + QStringLiteral(": not found mirrored");
                continue;
            }
            // A time shown relative to now may have ticked between the two pictures.
            if (other->name != element.name)
                continue;
            if (!near(mirrored(other->box, width), element.box))
                faults << describe(element) + QStringLiteral(": box ") + describe(element.box)
                              + QStringLiteral(", mirrored ") + describe(mirrored(other->box, width));
            // A field showing a value (a time picker shows the current time) keeps its digits in
            // their own order, and which digits they are decides where their ink starts and ends:
            // a "0" draws from its box's edge, a "1" some pixels in. Such a field is compared by
            // its box only, so the walk does not depend on the time of day it runs at.
            else if (element.role != QAccessible::SpinBox && !near(mirrored(other->ink, width), element.ink))
                faults << describe(element) + QStringLiteral(": drawn in ") + describe(element.ink)
                              + QStringLiteral(", mirrored ") + describe(mirrored(other->ink, width));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void onlyWhatShowsIsInTheTree_data() { screenTable(); }

    // What a screen reader finds on a screen takes room on it: no node without a size, and no row
    // with a part that does not show (a stand-in for a control that is not shown, a duplicate of
    // one).
    void onlyWhatShowsIsInTheTree()
    {
        QWidget* window = openRowsScreen();
        QVERIFY(window);
        // What was built last takes its room on the next turns of the event loop.
        QStringList empty;
        const bool none = QTest::qWaitFor([&] {
            empty.clear();
            emptyNodes(QAccessible::queryAccessibleInterface(window), empty);
            return empty.isEmpty();
        });
        QVERIFY2(none, qPrintable(empty.join(QStringLiteral(", "))));
        QStringList hidden;
        hiddenRowParts(QAccessible::queryAccessibleInterface(window), hidden);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
    }

    void aDeletionAsksWithTheFocusOnCancel_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("deleteButton");
        QTest::newRow("an incident") << Screen::incident << "Delete Incident";
        QTest::newRow("a maintenance") << Screen::maintenance << "Delete Maintenance";
        QTest::newRow("a component") << Screen::component << "Delete";
        QTest::newRow("the stored key") << Screen::settingsWithKey << "Delete API Key";
    }

    // Asked whether to delete, the question opens with the focus on Cancel: Return, pressed on from
    // the button that asked, deletes nothing, and the focus comes back to that button.
    void aDeletionAsksWithTheFocusOnCancel()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, deleteButton);
        QWidget* window = open(screen);
        QVERIFY(window);
        QAbstractButton* asks = button(window, deleteButton);
        QVERIFY(asks);
        const qsizetype requests = app->fake.requestCount();
        asks->setFocus(Qt::TabFocusReason);
        QTest::keyClick(asks, Qt::Key_Space);
        QMessageBox* question = nullptr;
        QTRY_VERIFY((question = window->findChild<QMessageBox*>()) && question->isVisible()
                    && question->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(describe(QApplication::focusWidget()).section(u'"', 1, 1), QStringLiteral("Cancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!question || !question->isVisible());
        // The window holds the focus on the button for when it is active again.
        QTRY_COMPARE(window->focusWidget(), asks);
        QCOMPARE(app->fake.requestCount(), requests);
        QCOMPARE(app->keys.storedKey(), std::optional(QStringLiteral("sk-test")));
    }

    void noLabelClipsItsText_data() { screenTable(); }

    // Every one-line label of every screen is as wide as its text, left to right and mirrored: a
    // label narrower than its text has it clipped at its edge, without an ellipsis.
    void noLabelClipsItsText()
    {
        QWidget* window = openRowsScreen();
        QVERIFY(window);
        // A text set last is laid out on the next turns of the event loop.
        QTRY_VERIFY2(DrawnText::clippedLabels(window).isEmpty(),
                     qPrintable(DrawnText::clippedLabels(window).join(QStringLiteral(", "))));
    }

    // The About sheet's rows say what they are beneath their titles, and nothing reads as markup.
    void theAboutRowsDescribeThemselves()
    {
        AboutStatusPageView about(QStringLiteral("1.2"), QStringLiteral("3"));
        QStringList descriptions;
        for (const AboutStatusPageView::Link& link : AboutStatusPageView::links()) {
            QAbstractButton* row = button(&about, link.title);
            QVERIFY(row || !about.isVisible());
        }
        about.show();
        for (const AboutStatusPageView::Link& link : AboutStatusPageView::links()) {
            QAbstractButton* row = button(&about, link.title);
            QVERIFY(row);
            descriptions << QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description);
        }
        QCOMPARE(descriptions, (QStringList{"Visit our website", "Chat with our team", "Source code and issue tracking"}));
    }
};

QTEST_MAIN(ScreenWalkTest)
#include "ScreenWalkTest.moc"
