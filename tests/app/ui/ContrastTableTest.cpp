// What the lists draw, read back from their pixels in every theme the tests know: the ring of a
// focused list's current row at 3:1 against the row and the list, selected or not, and gone once
// the list loses the focus.
#include "ComponentListModel.h"
#include "ComponentRowDelegate.h"
#include "Contrast.h"
#include "DashboardListDelegate.h"
#include "DashboardListModel.h"
#include "IncidentListModel.h"
#include "IncidentRowDelegate.h"
#include "MaintenanceListModel.h"
#include "MaintenanceRowDelegate.h"
#include "RowListView.h"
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
    QString name;
    QRect rect;
};

// A list of one of the app's kinds, two rows long, with the delegate and the model its tab uses,
// and where each row's texts and badges are.
struct KindOfList
{
    std::unique_ptr<QAbstractItemModel> model;
    std::unique_ptr<QAbstractItemDelegate> delegate;
    std::function<QList<Part>(const QModelIndex&, const QRect&, QWidget*)> parts;
};

QDateTime march(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(10, 0), Qt::UTC);
}

KindOfList dashboardList()
{
    KindOfList kind;
    QList<DashboardListDelegate::Row> rows;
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
    kind.parts = [delegate = delegate.get()](const QModelIndex& index, const QRect& rect, QWidget* widget) {
        const IncidentRowDelegate::Layout l = delegate->layout(index, rect, widget);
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
    auto delegate = std::make_unique<MaintenanceRowDelegate>(model.get());
    kind.parts = [delegate = delegate.get()](const QModelIndex& index, const QRect& rect, QWidget* widget) {
        const MaintenanceRowDelegate::Layout l = delegate->layout(index, rect, widget);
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
        const auto look = ComponentRowDelegate::look(row.component);
        const auto g = ComponentRowDelegate::geometry(rect, look);
        return QList<Part>{{"name", g.name}, {"description", g.description}, {"badge", g.badge}};
    };
    return kind;
}

using ListMaker = KindOfList (*)();
const std::pair<const char*, ListMaker> kindsOfList[] = {
    {"dashboard", dashboardList},
    {"incidents", incidentList},
    {"maintenances", maintenanceList},
    {"components", componentList},
};

// The list shown in a window beside a field that takes the focus when the list gives it up.
struct ShownList
{
    explicit ShownList(KindOfList kind)
        : kind(std::move(kind))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(list);
        list->setModel(this->kind.model.get());
        list->setItemDelegate(this->kind.delegate.get());
        window.resize(480, 400);
        window.show();
        window.activateWindow();
    }

    QImage grab() const { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect rowRect(int row) const { return list->visualRect(kind.model->index(row, 0)); }

    KindOfList kind;
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    RowListView* list = new RowListView(&window);
};

// The pixels of `row` in `focused` that stand out 3:1 or more from the same pixels in `unfocused`.
int changedPixels(const QImage& focused, const QImage& unfocused, const QRect& row)
{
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
    const int wanted = 2 * 2 * (row.width() + row.height()) - 16;
    if (changed < wanted)
        problems << QStringLiteral("%1 pixels change with the focus, %2 wanted").arg(changed).arg(wanted);
    const int y = row.center().y();
    const double outer = Contrast::ratio(focused.pixelColor(row.left(), y), list);
    if (outer < 3.0)
        problems << QStringLiteral("the ring's outer edge at %1:1 on the list").arg(outer, 0, 'f', 2);
    int inner = row.left();
    while (inner < row.center().x()
           && Contrast::ratio(focused.pixelColor(inner + 1, y), unfocused.pixelColor(inner + 1, y)) >= 3.0)
        ++inner;
    const double innerRatio = Contrast::ratio(focused.pixelColor(inner, y), focused.pixelColor(inner + 1, y));
    if (innerRatio < 3.0)
        problems << QStringLiteral("the ring's inner edge at %1:1 on the row").arg(innerRatio, 0, 'f', 2);
    return problems.join(QStringLiteral("; "));
}

void addListRows()
{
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
        const ThemeReadability::AppPalette theme(palette);
        ShownList shown(kindsOfList[kind].second());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.field->setFocus();
        QTest::keyClick(shown.field, Qt::Key_Tab);
        QVERIFY(shown.list->hasFocus());
        QCOMPARE(shown.list->currentIndex().row(), 0);
        const QImage enteredFocused = shown.grab();
        QTest::keyClick(shown.list, Qt::Key_Down);
        QCOMPARE(shown.list->currentIndex().row(), 1);
        QVERIFY(shown.list->selectionModel()->isRowSelected(1, {}));
        const QImage selectedFocused = shown.grab();
        shown.field->setFocus();
        QVERIFY(!shown.list->hasFocus());
        const QImage unfocused = shown.grab();

        const QColor list = palette.color(QPalette::Base);
        const QString plain = ringProblems(enteredFocused, unfocused, shown.rowRect(0), list);
        QVERIFY2(plain.isEmpty(), qPrintable(QStringLiteral("current row: ") + plain));
        const QString selected = ringProblems(selectedFocused, unfocused, shown.rowRect(1), list);
        QVERIFY2(selected.isEmpty(), qPrintable(QStringLiteral("current selected row: ") + selected));
    }

};

QTEST_MAIN(ContrastTableTest)
#include "ContrastTableTest.moc"
