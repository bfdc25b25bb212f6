// What the lists and screens draw, read back from their pixels in every theme the tests know: the
// texts of a selected row (titles, secondary texts, dates and badges) at 4.5:1 on what lies behind
// them; the ring of a focused list's current row at 3:1 against the row and the list, selected or
// not, and gone once the list loses the focus; the captions and badges of the Overview and of the
// detail screens at 4.5:1 on what lies behind them. Text is drawn solid (ThemeReadability::SolidText),
// so every pixel of a letter is the colour it is drawn in.
#include "ComponentDetailView.h"
#include "ComponentListModel.h"
#include "ComponentRowDelegate.h"
#include "Contrast.h"
#include "DashboardListDelegate.h"
#include "DashboardListModel.h"
#include "FakeService.h"
#include "IncidentDetailView.h"
#include "IncidentListModel.h"
#include "IncidentRowDelegate.h"
#include "InMemoryKeyStore.h"
#include "MaintenanceDetailView.h"
#include "MaintenanceListModel.h"
#include "MaintenanceRowDelegate.h"
#include "MonitorDetailView.h"
#include "RowListView.h"
#include "ActivityRowDelegate.h"
#include "AppStateFixture.h"
#include "StatusPageAPI.h"
#include "StatusPageOverviewView.h"
#include "StatusPageRow.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A part of a painted row: where it is, and whether it is a badge (its text on its own fill) or a
// text straight on the row.
struct Part
{
    // Names the part in a failure message, for example title or severity.
    QString name;
    // In the list viewport's coordinates, worked out from the row's visual rectangle, so it
    // indexes the grabbed viewport image directly.
    QRect rect;
};

// A list of one of the app's kinds, two rows long, with the delegate and the model its tab uses,
// and where each row's texts and badges are.
struct KindOfList
{
    // Owned here and only lent to the list, so model and delegate live as long as the KindOfList
    // that holds them.
    std::unique_ptr<QAbstractItemModel> model;
    std::unique_ptr<QAbstractItemDelegate> delegate;
    // Maps a row's index, its rectangle and the list widget to the parts to measure in the grabbed
    // image.
    std::function<QList<Part>(const QModelIndex&, const QRect&, QWidget*)> parts;
};

QDateTime march(int day)
{
    // Fixed times keep the date texts the same from run to run, so the measured boxes hold the
    // same strings.
    return QDateTime(QDate(2025, 3, day), QTime(10, 0), Qt::UTC);
}

KindOfList dashboardList()
{
    KindOfList kind;
    QList<DashboardListDelegate::Row> rows;
    // Two rows with two different statuses, so the list has a first row to enter on and a second
    // one the Down arrow selects.
    for (const auto& [id, status] : {std::pair{"p1", StatusPage::StatusPageStatus::degraded},
                                     std::pair{"p2", StatusPage::StatusPageStatus::down}}) {
        StatusPage page;
        page.id = QString::fromLatin1(id);
        page.name = QStringLiteral("Checkout");
        page.status = status;
        rows << DashboardListDelegate::pageRow(page);
    }
    auto model = std::make_unique<DashboardListModel>();
    model->setItems(rows);
    kind.model = std::move(model);
    kind.delegate = std::make_unique<DashboardListDelegate>();
    kind.parts = [](const QModelIndex& index, const QRect& rect, QWidget*) {
        const auto row = index.data(DashboardListDelegate::rowRole).value<DashboardListDelegate::Row>();
        // The parts come from the row's own geometry function, fed the rectangle and the style
        // picked by the page's status, not from fixed offsets.
        const auto g = StatusPageRow::geometry(rect, StatusPageRow::style(row.page.status));
        return QList<Part>{{"name", g.name}, {"badge", g.badge}};
    };
    return kind;
}

KindOfList incidentList()
{
    KindOfList kind;
    QList<Incident> incidents;
    for (const auto& [id, status, severity] :
         {std::tuple{"i1", Incident::IncidentStatus::active, "critical"},
          std::tuple{"i2", Incident::IncidentStatus::acknowledged, "minor"}}) {
        Incident incident;
        incident.id = QString::fromLatin1(id);
        incident.title = QStringLiteral("Slow checkout");
        incident.status = status;
        incident.severityName = QString::fromLatin1(severity);
        incident.createdAt = march(1);
        incidents << incident;
    }
    auto model = std::make_unique<IncidentListModel>();
    model->setItems(incidents);
    auto delegate = std::make_unique<IncidentRowDelegate>(model.get());
    // The lambda keeps a raw pointer to the delegate. It stays valid after kind.delegate takes
    // over the unique_ptr, since moving the pointer does not move the object.
    kind.parts = [delegate = delegate.get()](const QModelIndex& index, const QRect& rect, QWidget* widget) {
        const IncidentRowDelegate::Layout l = delegate->layout(index, rect, widget);
        // severityBadge is dereferenced, which holds here because both sample incidents have a
        // severity name.
        return QList<Part>{{"title", l.title}, {"date", l.date}, {"severity", *l.severityBadge},
                           {"status", l.statusBadge}};
    };
    kind.model = std::move(model);
    kind.delegate = std::move(delegate);
    return kind;
}

KindOfList maintenanceList()
{
    KindOfList kind;
    QList<Maintenance> maintenances;
    for (const auto& [id, status] : {std::pair{"m1", "in_progress"}, std::pair{"m2", "scheduled"}}) {
        Maintenance maintenance;
        maintenance.id = QString::fromLatin1(id);
        maintenance.title = QStringLiteral("Database upgrade");
        maintenance.status = QString::fromLatin1(status);
        maintenance.scheduledFor = march(2);
        maintenances << maintenance;
    }
    auto model = std::make_unique<MaintenanceListModel>();
    model->setItems(maintenances);
    // The delegate is built before the model is moved into kind, while model.get() still names it;
    // moving the unique_ptr leaves that object where it is.
    auto delegate = std::make_unique<MaintenanceRowDelegate>(model.get());
    kind.parts = [delegate = delegate.get()](const QModelIndex& index, const QRect& rect, QWidget* widget) {
        const MaintenanceRowDelegate::Layout l = delegate->layout(index, rect, widget);
        // date is dereferenced; both sample maintenances have scheduledFor set.
        return QList<Part>{{"title", l.title}, {"date", *l.date}, {"status", l.statusBadge}};
    };
    kind.model = std::move(model);
    kind.delegate = std::move(delegate);
    return kind;
}

KindOfList componentList()
{
    KindOfList kind;
    QList<ComponentSection::Row> rows;
    // One row in partial outage and one operational, so the two rows draw badges of different
    // looks.
    for (const auto& [id, status] : {std::pair{"c1", "partialoutage"}, std::pair{"c2", "operational"}}) {
        ComponentSection::Row row;
        row.key = QString::fromLatin1(id);
        row.component.id = row.key;
        row.component.name = QStringLiteral("Card authorisation");
        row.component.description = QStringLiteral("Visa and Mastercard");
        row.component.status = QString::fromLatin1(status);
        row.title = row.component.name;
        rows << row;
    }
    auto model = std::make_unique<ComponentListModel>();
    model->setItems(rows);
    kind.model = std::move(model);
    kind.delegate = std::make_unique<ComponentRowDelegate>();
    kind.parts = [](const QModelIndex& index, const QRect& rect, QWidget*) {
        const auto row = index.data(ComponentRowDelegate::rowRole).value<ComponentSection::Row>();
        // The look chosen for the component is passed to geometry, so the badge rectangle follows
        // the same look the delegate uses.
        const auto look = ComponentRowDelegate::look(row.component);
        const auto g = ComponentRowDelegate::geometry(rect, look);
        return QList<Part>{{"name", g.name}, {"description", g.description}, {"badge", g.badge}};
    };
    return kind;
}

using ListMaker = KindOfList (*)();
// A data row stores an index into this table. The maker is called inside each test, so each test
// gets a fresh model and delegate.
const std::pair<const char*, ListMaker> kindsOfList[] = {
    {"dashboard", dashboardList},
    {"incidents", incidentList},
    {"maintenances", maintenanceList},
    {"components", componentList},
};

// The list shown in a window beside a field that takes the focus when the list gives it up.
struct ShownList
{
    // Members are initialised in declaration order: kind, window, then field and list as children
    // of window. That order places both widgets in the window before the body lays them out.
    explicit ShownList(KindOfList kind)
        : kind(std::move(kind))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(list);
        // this->kind is needed here because the parameter of the same name has been moved from.
        list->setModel(this->kind.model.get());
        list->setItemDelegate(this->kind.delegate.get());
        window.resize(480, 400);
        window.show();
        // Activating the window lets the focus moves below take effect; the tests wait for it to
        // become active before using them.
        window.activateWindow();
    }

    // The viewport alone is grabbed, matching visualRect's coordinates. RGB32 drops alpha so pixel
    // colours compare as drawn.
    QImage grab() const { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect rowRect(int row) const { return list->visualRect(kind.model->index(row, 0)); }

    // Declared before window, so it is destroyed after window and its child list, and the list
    // never outlives its model and delegate.
    KindOfList kind;
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    RowListView* list = new RowListView(&window);
};

// The pixels of `row` in `focused` that stand out 3:1 or more from the same pixels in `unfocused`.
int changedPixels(const QImage& focused, const QImage& unfocused, const QRect& row)
{
    // Counts instead of locating: a pixel counts when its focused and unfocused colours differ by
    // 3:1 or more. Pixels that only shift slightly, such as a faint tint, do not add up.
    int changed = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            changed += Contrast::ratio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3.0 ? 1 : 0;
    return changed;
}

// Whether the focus ring of `row` in `focused` holds up against the same row in `unfocused`: as
// large as a 2-pixel line around the row, its outer edge 3:1 from the list, its inner edge 3:1
// from the row inside it.
QString ringProblems(const QImage& focused, const QImage& unfocused, const QRect& row, const QColor& list)
{
    QStringList problems;
    const int changed = changedPixels(focused, unfocused, row);
    // A 2-pixel ring around a w by h row covers 2 × 2 × (w + h) − 16 pixels: the sides count each
    // of the four 2 by 2 corner squares twice. A 456 by 40 row wants 1984 − 16 = 1968.
    const int wanted = 2 * 2 * (row.width() + row.height()) - 16;
    if (changed < wanted)
        problems << QStringLiteral("%1 pixels change with the focus, %2 wanted").arg(changed).arg(wanted);
    const int y = row.center().y();
    // The outer edge is read at the row's left column on its middle line and compared with the
    // list's Base colour.
    const double outer = Contrast::ratio(focused.pixelColor(row.left(), y), list);
    if (outer < 3.0)
        problems << QStringLiteral("the ring's outer edge at %1:1 on the list").arg(outer, 0, 'f', 2);
    // Walks right from the row's left edge while the next pixel still differs 3:1 from the
    // unfocused image, so inner stops on the ring's last pixel. The walk stops at the row's middle
    // if the change goes on that far.
    int inner = row.left();
    while (inner < row.center().x()
           && Contrast::ratio(focused.pixelColor(inner + 1, y), unfocused.pixelColor(inner + 1, y)) >= 3.0)
        ++inner;
    // The ring's last pixel is compared with the first pixel inside it, both from the focused
    // image.
    const double innerRatio = Contrast::ratio(focused.pixelColor(inner, y), focused.pixelColor(inner + 1, y));
    if (innerRatio < 3.0)
        problems << QStringLiteral("the ring's inner edge at %1:1 on the row").arg(innerRatio, 0, 'f', 2);
    return problems.join(QStringLiteral("; "));
}

// The themes the screens are read in: the lists' themes and windows of other greys.
QList<std::pair<const char*, QPalette>> screenThemes()
{
    // The list themes come first, so every list theme is also a screen theme. Each added palette
    // takes three colours in the order palette() defines.
    auto themes = ThemeReadability::listThemes();
    themes << std::pair{"warm light", ThemeReadability::palette("#f6f5f4", "#ffffff", "#000000")}
           << std::pair{"deep dark", ThemeReadability::palette("#242424", "#1e1e1e", "#ffffff")}
           << std::pair{"blue-grey dark", ThemeReadability::palette("#31363b", "#232629", "#eff0f1")};
    return themes;
}

void addListRows()
{
    // The kind column holds an index into kindsOfList; the list itself is built inside the test
    // function. Rows are named by kind and theme.
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("kind");
    for (const auto& [theme, palette] : ThemeReadability::listThemes())
        for (int kind = 0; kind < int(std::size(kindsOfList)); ++kind)
            QTest::addRow("%s, %s", kindsOfList[kind].first, theme) << palette << kind;
}

} // namespace

class ContrastTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Entering a list makes its first row current without selecting it; an arrow key selects the
    // next. Both are read with the focus and again without it.
    void aFocusedListsCurrentRowIsRinged_data() { addListRows(); }
    void aFocusedListsCurrentRowIsRinged()
    {
        QFETCH(QPalette, palette);
        QFETCH(int, kind);
        // The palette is applied while theme is in scope, which covers everything the test builds
        // and grabs.
        const ThemeReadability::AppPalette theme(palette);
        ShownList shown(kindsOfList[kind].second());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.field->setFocus();
        // Focus starts in the field and Tab moves it on, so the list is entered by keyboard, which
        // makes row 0 current without selecting it.
        QTest::keyClick(shown.field, Qt::Key_Tab);
        QVERIFY(shown.list->hasFocus());
        QCOMPARE(shown.list->currentIndex().row(), 0);
        const QImage enteredFocused = shown.grab();
        QTest::keyClick(shown.list, Qt::Key_Down);
        QCOMPARE(shown.list->currentIndex().row(), 1);
        // The empty parent stands for the model's top level, where these rows are.
        QVERIFY(shown.list->selectionModel()->isRowSelected(1, {}));
        const QImage selectedFocused = shown.grab();
        // Moving focus back to the field gives the one unfocused image both rings are compared
        // with. Row 1 stays selected in it, so for the selected row only the focus differs.
        shown.field->setFocus();
        QVERIFY(!shown.list->hasFocus());
        const QImage unfocused = shown.grab();

        // The ring's outer edge is judged against the palette's Base colour, the colour the list
        // is measured against.
        const QColor list = palette.color(QPalette::Base);
        const QString plain = ringProblems(enteredFocused, unfocused, shown.rowRect(0), list);
        QVERIFY2(plain.isEmpty(), qPrintable(QStringLiteral("current row: ") + plain));
        const QString selected = ringProblems(selectedFocused, unfocused, shown.rowRect(1), list);
        QVERIFY2(selected.isEmpty(), qPrintable(QStringLiteral("current selected row: ") + selected));
    }

    // Every text and badge of a selected row reads on the selection, with the list focused or not.
    void aSelectedRowsTextsRead_data() { addListRows(); }
    void aSelectedRowsTextsRead()
    {
        QFETCH(QPalette, palette);
        QFETCH(int, kind);
        const ThemeReadability::AppPalette theme(palette);
        // The solid text switch is held for the whole test so that every text the grab shows is
        // drawn solid.
        const ThemeReadability::SolidText solid;
        ShownList shown(kindsOfList[kind].second());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.list->setFocus();
        // Making row 0 current while the list has focus also selects it, which the next line
        // checks.
        shown.list->setCurrentIndex(shown.kind.model->index(0, 0));
        QVERIFY(shown.list->selectionModel()->isRowSelected(0, {}));
        // The focused pass runs first; focus moves to the field only on the second, so row 0 stays
        // selected in both images.
        for (const bool focused : {true, false}) {
            if (!focused)
                shown.field->setFocus();
            QCOMPARE(shown.list->hasFocus(), focused);
            const QImage image = shown.grab();
            const QModelIndex index = shown.kind.model->index(0, 0);
            // Parts are worked out again on each pass from the current visual rectangle, so a
            // change of layout with the focus is followed.
            for (const Part& part : shown.kind.parts(index, shown.rowRect(0), shown.list)) {
                const double ratio = ThemeReadability::textContrast(image, part.rect);
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 (%2) at %3:1 on %4")
                                                      .arg(part.name, focused ? "focused" : "unfocused")
                                                      .arg(ratio, 0, 'f', 2)
                                                      .arg(ThemeReadability::groundOf(image, part.rect).name())));
            }
        }
    }

    // The Overview's current activity: each row's title and caption read on the box it lies in.
    void overviewActivityReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        for (const auto& [theme, palette] : screenThemes())
            QTest::newRow(theme) << palette;
    }
    void overviewActivityReads()
    {
        QFETCH(QPalette, palette);
        const ThemeReadability::AppPalette theme(palette);
        const ThemeReadability::SolidText solid;
        // The fixture's state uses its loopback service, which the account below fills with one
        // page, two incidents and one maintenance.
        AppStateFixture f(QStringLiteral("sk-test"));
        f.fake.setAccount(R"({"pages": [{"id": "p1", "name": "Checkout", "status": "degraded"}],
                              "incidents": [{"id": "i1", "title": "Slow checkout", "status_page_id": "p1",
                                             "created_at": "2025-03-01T10:00:00Z"},
                                            {"id": "i2", "title": "Card declines", "status_page_id": "p1",
                                             "created_at": "2025-03-01T10:00:00Z",
                                             "acknowledged_at": "2025-03-01T10:05:00Z"}],
                              "maintenances": [{"id": "m1", "title": "Database upgrade", "status": "in_progress",
                                                "status_page_id": "p1"}]})");
        // refreshNow starts the fetch; the wait holds until the first fetch completes, so the page
        // and its activity are in the state.
        f.state.refreshNow();
        QTRY_VERIFY(f.state.hasCompletedInitialFetch());
        StatusPageOverviewView view(f.state.statusPages().value(0), &f.state);
        view.resize(560, 1000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        RowListView* list = view.activityList();
        // Three rows are expected: the two incidents and the in-progress maintenance.
        QCOMPARE(list->model()->rowCount(), 3);
        const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // The title and caption boxes come from the delegate's geometry for each row's visual
            // rectangle, in the viewport's coordinates like the grab.
            const auto g = ActivityRowDelegate::geometry(list->visualRect(index));
            for (const auto& [part, rect] : {std::pair{"title", g.title}, std::pair{"caption", g.caption}}) {
                const double ratio = ThemeReadability::textContrast(image, rect);
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("row %1's %2 at %3:1 on %4")
                                                      .arg(row)
                                                      .arg(QLatin1String(part))
                                                      .arg(ratio, 0, 'f', 2)
                                                      .arg(ThemeReadability::groundOf(image, rect).name())));
            }
        }
    }

    // The Overview's and the detail screens' captions, values and badges read on what is drawn
    // behind them: the window, a group box's panel, a badge's fill.
    void screenTextsRead_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("screen");
        for (const auto& [theme, palette] : screenThemes())
            for (const char* screen : {"overview", "incident", "maintenance", "monitor", "component"})
                QTest::addRow("%s, %s", screen, theme) << palette << QString::fromLatin1(screen);
    }
    void screenTextsRead()
    {
        QFETCH(QPalette, palette);
        QFETCH(QString, screen);
        const ThemeReadability::AppPalette theme(palette);
        const ThemeReadability::SolidText solid;
        // The screens that call the service are built against this loopback account; the component
        // screen asks it for group g1.
        FakeService fake;
        fake.setAccount(R"({"pages": [{"id": "p1", "name": "Web"}],
                            "component_groups": [{"id": "g1", "name": "Payments", "status_page_id": "p1"}]})");
        InMemoryKeyStore keys(QStringLiteral("sk-test"));
        StatusPageAPI api(fake.origin(), &keys);

        // Declared after api, keys and fake, so the screen is destroyed before the client it was
        // given.
        std::unique_ptr<QWidget> shown;
        if (screen == u"overview") {
            StatusPage page;
            page.id = QStringLiteral("p1");
            page.status = StatusPage::StatusPageStatus::degraded;
            page.url = QUrl(QStringLiteral("https://status.example.com"));
            page.createdAt = march(1);
            page.description = QStringLiteral("Card payments and the checkout flow.");
            // One metric has no value, so that case is drawn and measured along with the two that
            // do.
            page.metrics = QList<StatusPageMetric>{{QStringLiteral("24h"), 99.98, 0}, {QStringLiteral("7d"), 99.2, 1},
                                                   {QStringLiteral("30d"), std::nullopt, 3}};
            // The Overview is built with a null second argument here; only its drawn texts are
            // read.
            shown = std::make_unique<StatusPageOverviewView>(page, nullptr);
        } else if (screen == u"incident") {
            Incident incident;
            incident.id = QStringLiteral("i1");
            incident.title = QStringLiteral("Slow checkout");
            incident.status = Incident::IncidentStatus::active;
            incident.acknowledged = true;
            incident.severityName = QStringLiteral("major");
            incident.assignedTo = QStringLiteral("Payments on-call");
            incident.createdAt = march(1);
            incident.updatedAt = march(2);
            // The callback does nothing; acknowledged, a severity and an assignee are set so their
            // badges and values are on the screen to be read.
            shown = std::make_unique<IncidentDetailView>(incident, &api, [](const Incident&) {});
        } else if (screen == u"maintenance") {
            Maintenance maintenance;
            maintenance.id = QStringLiteral("m1");
            maintenance.title = QStringLiteral("Database upgrade");
            maintenance.status = Maintenance::inProgressStatus;
            maintenance.scheduledFor = march(1);
            maintenance.completedAt = march(2);
            shown = std::make_unique<MaintenanceDetailView>(maintenance, QStringLiteral("p1"), &api,
                                                            [](const Maintenance&) {}, [](const Maintenance&) {});
        } else if (screen == u"monitor") {
            Monitor monitor;
            monitor.id = QStringLiteral("mon1");
            monitor.name = QStringLiteral("Checkout API");
            monitor.type = Monitor::MonitorType::http;
            monitor.status = Monitor::MonitorStatus::down;
            monitor.url = QStringLiteral("https://api.example.com/health");
            monitor.intervalSeconds = 60;
            shown = std::make_unique<MonitorDetailView>(monitor, &api, [](const Monitor&) {});
        } else {
            Component component;
            component.id = QStringLiteral("c1");
            component.name = QStringLiteral("Card authorisation");
            component.status = QStringLiteral("degradedperformance");
            component.description = QStringLiteral("Visa and Mastercard");
            component.groupId = QStringLiteral("g1");
            shown = std::make_unique<ComponentDetailView>(component, [](const Component&) {},
                                                          [](const Component&) {}, QStringLiteral("p1"), &api);
        }
        // Every screen is shown at the same 560 by 1200 size before it is read.
        shown->resize(560, 1200);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // The component's screen asks for the page's groups on showing and builds its details
        // again once they come.
        if (screen == u"component")
            QTRY_VERIFY(shown->findChild<QLabel*>(QStringLiteral("groupName"))
                        && shown->findChild<QLabel*>(QStringLiteral("groupName"))->isVisible());
        // unreadableAsDrawn returns a problem for each text it finds below contrast; an empty list
        // passes.
        const QStringList problems = ThemeReadability::unreadableAsDrawn(shown.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ContrastTableTest)
#include "ContrastTableTest.moc"
