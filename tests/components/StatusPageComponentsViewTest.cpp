/*
 * Widget tests for StatusPageComponentsView, the Components tab, with its ComponentListModel and
 * ComponentRowDelegate. TabFixture extends ComponentViewFixture, whose fake service, api, stack
 * and helpers the tests use, with a tab for page "page-1" that it shows at once. Tests wait for
 * the rows, find them by their accessible text, and drive them with mouse clicks, keys, and
 * rowOpened signals emitted directly. They check the state panel, the alerts, and the detail
 * screens pushed on the stack. Delegate tests skip the tab: listAlone puts one component row into
 * a bare ComponentListModel, and the delegate's look and geometry are measured, or its painting is
 * sampled through RowProbe.
 */
#include "Alerts.h"
#include "ComponentDetailView.h"
#include "ComponentListModel.h"
#include "ComponentRowDelegate.h"
#include "ComponentViewFixture.h"
#include "FocusChain.h"
#include "ListStatePanel.h"
#include "RowListView.h"
#include "RowProbe.h"
#include "StatusPageComponentsView.h"

#include <QAction>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using State = ListStatePanel::State;

namespace {

// Only the components route is overridden in this file; the groups keep the default account's
// answer.
const QByteArray componentsPath = "/user/api/components";

// The id matches the status_page_id in the accounts these tests set.
StatusPage page()
{
    StatusPage p;
    p.id = QStringLiteral("page-1");
    p.name = QStringLiteral("Checkout");
    return p;
}

// Each section header is followed by its rows. A component row reads "name, status", plus the
// description when there is one.
const QStringList loadedRows{"Core",        "API, Up",          "Edge", "CDN, Down, Static files",
                             "Ungrouped",   "Docs, Degraded",   "Other Components", "Legacy, Unknown"};

// Scans column 0 in order and returns the first match, or an invalid index when none matches.
QModelIndex indexNamed(QAbstractItemView* list, const QString& accessibleText)
{
    QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data(Qt::AccessibleTextRole).toString() == accessibleText)
            return model->index(i, 0);
    }
    return {};
}

struct TabFixture : ComponentViewFixture
{
    // QPointer turns null if the tab is destroyed elsewhere, for example by the stack.
    QPointer<StatusPageComponentsView> tab;

    TabFixture()
    {
        tab = new StatusPageComponentsView(page(), &api);
        show(tab);
    }

    RowListView* list() const { return tab->list(); }

    QModelIndex rowNamed(const QString& accessibleText) const { return indexNamed(list(), accessibleText); }
};

// Gives the ComponentSection::Row the model stores under the delegate's rowRole, the same value
// the delegate paints from.
ComponentSection::Row rowAt(const QModelIndex& index)
{
    return index.data(ComponentRowDelegate::rowRole).value<ComponentSection::Row>();
}

// A page of `count` components in `groups` groups, the n-th named "Service n"; `changed` is
// renamed "Renamed" with its status down.
QJsonObject largeAccount(int count, int groups, int changed = -1)
{
    // Component i joins group i % groups. With 300 components and 5 groups each group holds 60,
    // and the list shows 300 rows plus 5 headers, 305 in all. The default changed of -1 matches no
    // i, so nothing is renamed.
    QJsonArray groupList;
    for (int g = 0; g < groups; ++g)
        groupList.append(QJsonObject{{"id", QStringLiteral("g%1").arg(g)}, {"name", QStringLiteral("Group %1").arg(g)},
                                     {"status_page_id", "page-1"}});
    QJsonArray components;
    for (int i = 0; i < count; ++i)
        components.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)},
                                      {"name", i == changed ? QStringLiteral("Renamed") : QStringLiteral("Service %1").arg(i)},
                                      {"monitor_state", i == changed ? "down" : "up"},
                                      {"component_group_id", QStringLiteral("g%1").arg(i % groups)},
                                      {"status_page_id", "page-1"}});
    return QJsonObject{{"component_groups", groupList}, {"components", components}};
}

// The texts the state panel shows now.
QStringList shownTexts(QWidget* panel)
{
    QStringList shown;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        // Only visible, non-empty labels count, so the texts of the panel's hidden states are left
        // out.
        if (label->isVisible() && !label->text().isEmpty())
            shown << label->text();
    }
    return shown;
}

QWidget* refreshButton(StatusPageComponentsView* tab)
{
    for (auto* button : tab->findChildren<QToolButton*>()) {
        // Picks the tool button whose default action is named "refresh", and returns nullptr when
        // none exists.
        if (button->defaultAction() && button->defaultAction()->objectName() == QStringLiteral("refresh"))
            return button;
    }
    return nullptr;
}

// Loads the tab again and waits until the load ended.
void reload(StatusPageComponentsView* tab)
{
    tab->viewModel()->loadComponents();
    QTRY_VERIFY(!tab->viewModel()->isLoading());
    // Lets the view's queued updates run after loading ends, before the caller checks the rows.
    QCoreApplication::processEvents();
}

// A component "c1" named "API Gateway" in `status`, as the only row of `model`.
Component listAlone(ComponentListModel& model, const QString& status)
{
    Component c;
    c.id = QStringLiteral("c1");
    c.name = QStringLiteral("API Gateway");
    c.status = status;
    // The row key is set to the component id, and the row is made the model's only item.
    ComponentSection::Row row;
    row.key = QStringLiteral("c1");
    row.title = c.name;
    row.component = c;
    model.setItems({row});
    return c;
}

} // namespace

// The Components tab against the loopback service, in a navigation stack as the dashboard has it.
class StatusPageComponentsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showingTheTabListsThePageBySection()
    {
        TabFixture f;
        QCOMPARE(f.tab->viewModel()->pageId(), QStringLiteral("page-1"));
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        QCOMPARE(f.tab->statePanel()->state(), State::content);
        // One request for the components and one for the groups.
        QCOMPARE(f.fake.requestCount(), 2);
        QCOMPARE(f.list()->accessibleName(), QStringLiteral("Components"));

        // Each row draws its status: symbol and badge say what the row's name says.
        const QModelIndex cdn = f.rowNamed("CDN, Down, Static files");
        // rowNamed gives an invalid index if the accessible text differs, so this guards the
        // checks below.
        QVERIFY(cdn.isValid());
        const ComponentRowDelegate::Look look = ComponentRowDelegate::look(rowAt(cdn).component);
        QCOMPARE(look.symbol.symbol, QStringLiteral("xmark.octagon.fill"));
        QCOMPARE(look.symbol.tint, Tint::red);
        QCOMPARE(look.symbolMeaning, QStringLiteral("Down"));
        QCOMPARE(look.badgeText, QStringLiteral("Down"));
        QCOMPARE(look.badgeTint, Tint::red);
        QCOMPARE(look.description, std::optional<QString>(QStringLiteral("Static files")));
        QCOMPARE(unnamedSymbolsAndButtons(f.tab), QStringList());
        // Section headers cannot be chosen, and are painted as headers.
        const QModelIndex header = f.list()->model()->index(0, 0);
        QVERIFY(!(header.flags() & Qt::ItemIsSelectable));
        QVERIFY(rowAt(header).isHeader);
        // CDN, which has a description, gets rowHeight(true); API, without one, gets
        // rowHeight(false). Headers get their own height.
        QCOMPARE(f.list()->visualRect(header).height(), ComponentRowDelegate::headerHeight());
        QCOMPARE(f.list()->visualRect(cdn).height(), ComponentRowDelegate::rowHeight(true));
        QCOMPARE(f.list()->visualRect(f.rowNamed("API, Up")).height(), ComponentRowDelegate::rowHeight(false));
    }

    void aLongRowIsCutShortAndKeepsItsBadgeInView()
    {
        ComponentViewFixture f;
        // 24 characters repeated 12 times, 288 in all, used as both the name and the description.
        const QString words = QStringLiteral("a long stretch of words ").repeated(12);
        f.fake.setAccount(QStringLiteral(R"({"components": [
            {"id": "a", "name": "%1", "monitor_state": "degraded", "description": "%1", "status_page_id": "page-1"},
            {"id": "b", "name": "Short", "monitor_state": "up", "description": "", "status_page_id": "page-1"}]})")
                              .arg(words)
                              .toUtf8()
                              .constData());
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        // One "Ungrouped" header and two component rows.
        QTRY_COMPARE(tab->list()->model()->rowCount(), 3); // "Ungrouped" and its two rows
        const QRect viewport = tab->list()->viewport()->rect();

        const QModelIndex longRow = tab->list()->model()->index(1, 0);
        const ComponentRowDelegate::Look longLook = ComponentRowDelegate::look(rowAt(longRow).component);
        QCOMPARE(longLook.badgeText, QStringLiteral("Degraded"));
        const ComponentRowDelegate::Geometry longGeometry =
            ComponentRowDelegate::geometry(tab->list()->visualRect(longRow), longLook);
        QVERIFY(viewport.contains(longGeometry.badge));
        // The name ends before the badge begins, so a long name cannot cover the badge.
        QVERIFY(longGeometry.name.right() < longGeometry.badge.left());
        const QString description = ComponentRowDelegate::shownDescription(longLook, longGeometry);
        // Shortened to a single line that ends in an ellipsis.
        QVERIFY(description.endsWith(u'\u2026'));
        QVERIFY(!description.contains(u'\n'));

        // An empty description gives no second line.
        const QModelIndex shortRow = tab->list()->model()->index(2, 0);
        const ComponentRowDelegate::Look shortLook = ComponentRowDelegate::look(rowAt(shortRow).component);
        QVERIFY(!shortLook.description);
        const ComponentRowDelegate::Geometry shortGeometry =
            ComponentRowDelegate::geometry(tab->list()->visualRect(shortRow), shortLook);
        QVERIFY(shortGeometry.description.isEmpty());
        QVERIFY(viewport.contains(shortGeometry.badge));
    }

    void aPageWithoutComponentsSaysSo()
    {
        ComponentViewFixture f;
        // No component_groups key is given, and the page still counts as empty and not as failed.
        f.fake.setAccount(R"({"components": []})");
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        QTRY_VERIFY(!tab->viewModel()->isLoading());
        QCOMPARE(tab->statePanel()->state(), State::empty);
        QVERIFY(!Alerts::current(tab));
        QCOMPARE(shownTexts(tab->statePanel()),
                 (QStringList{"No Components", "This status page has no components yet."}));
    }

    void aFailedLoadAlertsThenKeepsShowingTheErrorWithRetry()
    {
        ComponentViewFixture f;
        f.fake.on("GET", componentsPath, FakeService::Reply::json("{}", 403));
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);

        QTRY_VERIFY(tab->errorAlert());
        QMessageBox* alert = tab->errorAlert();
        QCOMPARE(Alerts::current(tab), alert);
        QCOMPARE(alert->text(), QStringLiteral("Error"));
        QCOMPARE(alert->informativeText(), QStringLiteral("Access forbidden. Check your API key scopes."));
        QCOMPARE(tab->statePanel()->state(), State::error);
        // The failed load leaves no rows behind.
        QCOMPARE(tab->list()->model()->rowCount(), 0);

        buttonWithText(alert, QStringLiteral("OK"))->click();
        QTRY_VERIFY(!Alerts::current(tab));
        QVERIFY(!tab->viewModel()->showErrorAlert());
        // Not "No Components": the failure stays in view, with its text and a way to try again.
        QCOMPARE(tab->statePanel()->state(), State::error);
        QCOMPARE(tab->statePanel()->errorText(), QStringLiteral("Access forbidden. Check your API key scopes."));

        f.fake.clearRoutes();
        // Checked right after the click: the panel switches to loading synchronously.
        tab->statePanel()->retryButton()->click();
        QCOMPARE(tab->statePanel()->state(), State::loading);
        QCOMPARE(shownTexts(tab->statePanel()), QStringList{"Loading Components..."});
        QTRY_COMPARE(accessibleNames(tab->list()), loadedRows);
        QCOMPARE(tab->statePanel()->state(), State::content);
    }

    void aNewLoadTakesTheOldAlertAway()
    {
        ComponentViewFixture f;
        f.fake.on("GET", componentsPath, FakeService::Reply::json("{}", 500));
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        QTRY_VERIFY(tab->errorAlert());
        QCOMPARE(tab->errorAlert()->informativeText(), QStringLiteral("Server returned HTTP status code 500."));

        // The toolbar's "Refresh" is there in every state, the error panel's too.
        f.fake.clearRoutes();
        QWidget* refresh = refreshButton(tab);
        QVERIFY(refresh->isVisible());
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_VERIFY(!Alerts::current(tab));
        QTRY_COMPARE(tab->statePanel()->state(), State::content);
        // Four requests: the failed load's two plus the reload's two.
        QTRY_COMPARE(f.fake.requestCount(), 4);
    }

    void refreshReloadsFromTheToolbarAndWithF5InsideTheTab()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        QTRY_VERIFY(!f.tab->viewModel()->isLoading());
        QWidget* refresh = refreshButton(f.tab);
        QCOMPARE(refresh->accessibleName(), QStringLiteral("Refresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh (F5)"));
        QCOMPARE(unnamedSymbolsAndButtons(f.tab), QStringList());

        // The window has an F5 of its own (the app's refresh); inside the tab, the tab's wins.
        QAction windowRefresh;
        // The same key the tab's refresh uses, added on the stack so both shortcuts compete for
        // it.
        windowRefresh.setShortcut(QKeySequence::Refresh);
        f.stack->addAction(&windowRefresh);
        QSignalSpy windowRefreshed(&windowRefresh, &QAction::triggered);
        // Clears the record so that requestsTo counts only requests made after this point.
        f.fake.clearRequests();
        f.stack->activateWindow();
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_F5);
        QTRY_COMPARE(f.requestsTo("GET", componentsPath).size(), 1);
        // The window's action never fired, so the tab's shortcut took the key.
        QCOMPARE(windowRefreshed.size(), 0);

        QTRY_VERIFY(!f.tab->viewModel()->isLoading());
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_COMPARE(f.requestsTo("GET", componentsPath).size(), 2);
        // During the reload the rows stay.
        QCOMPARE(f.tab->statePanel()->state(), State::content);
    }

    void choosingARowPushesItsDetailAndBackReloads()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);

        const QModelIndex docs = f.rowNamed("Docs, Degraded");
        // A double click reports the row twice; one screen comes up.
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.list()->visualRect(docs).center());
        Q_EMIT f.list()->rowOpened(docs);
        QCOMPARE(f.stack->depth(), 2);
        auto* detail = qobject_cast<ComponentDetailView*>(f.stack->top());
        QVERIFY(detail);
        QCOMPARE(detail, f.tab->detailView());
        QCOMPARE(detail->component().id, QStringLiteral("c2"));
        QCOMPARE(f.tab->presentedComponent()->id, QStringLiteral("c2"));
        QCOMPARE(f.stack->title(), QStringLiteral("Component Details"));

        // A header leads nowhere.
        Q_EMIT f.list()->rowOpened(f.list()->model()->index(0, 0));
        QCOMPARE(f.stack->depth(), 2);

        f.fake.clearRequests();
        f.stack->back();
        QVERIFY(!f.tab->presentedComponent());
        // Going back shows the tab again, and showing it starts a new components request.
        QTRY_COMPARE(f.requestsTo("GET", componentsPath).size(), 1); // shown again: loads again
    }

    // The keys walk the components and pass over the section headers: entering the list makes the
    // first component current, never the "Core" header, and the arrows go from component to
    // component. Tab leaves the list for the toolbar and Shift+Tab comes back, each once.
    void theKeysWalkTheComponentsNotTheHeaders()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        QAbstractItemModel* model = f.list()->model();
        for (const char* header : {"Core", "Edge", "Ungrouped", "Other Components"})
            QCOMPARE(model->flags(f.rowNamed(header)) & (Qt::ItemIsEnabled | Qt::ItemIsSelectable), Qt::NoItemFlags);
        QCOMPARE(model->flags(f.rowNamed("API, Up")) & Qt::ItemIsSelectable, Qt::ItemIsSelectable);

        f.stack->activateWindow();
        QWidget* refresh = refreshButton(f.tab);
        QVERIFY(refresh);
        // An empty string means the Tab walk between the refresh button and the list found nothing
        // wrong.
        const QString fault = FocusChain::walkFault(refresh, f.list());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        refresh->setFocus(Qt::TabFocusReason);
        // With no current row left over, entering the list has to pick the first component.
        f.list()->selectionModel()->clear();
        f.list()->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.list()->currentIndex().data(Qt::AccessibleTextRole).toString(), QStringLiteral("API, Up"));
        QStringList walked;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(f.list(), Qt::Key_Down);
            walked << f.list()->currentIndex().data(Qt::AccessibleTextRole).toString();
        }
        // The fourth Down stays on "Legacy, Unknown": the walk stops at the last component and
        // does not wrap around.
        QCOMPARE(walked, (QStringList{"CDN, Down, Static files", "Docs, Degraded", "Legacy, Unknown", "Legacy, Unknown"}));
        QTest::keyClick(f.list(), Qt::Key_Home);
        QCOMPARE(f.list()->currentIndex().data(Qt::AccessibleTextRole).toString(), QStringLiteral("API, Up"));
    }

    // Browsing the window, a screen reader finds the list and reads each section's title as a
    // heading that takes no focus, and each component as an item that can be chosen.
    void aScreenReaderReadsTheSectionTitlesAsHeadings()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        QAccessibleInterface* list = accessibleList(f.stack, QStringLiteral("Components"));
        QVERIFY(list);
        QCOMPARE(list->object(), f.list());
        QCOMPARE(accessibleRowsWithRoles(list),
                 (QStringList{"Heading: Core",
                              "ListItem: API, Up (focusable) (selectable)",
                              "Heading: Edge",
                              "ListItem: CDN, Down, Static files (focusable) (selectable)",
                              "Heading: Ungrouped",
                              "ListItem: Docs, Degraded (focusable) (selectable)",
                              "Heading: Other Components",
                              "ListItem: Legacy, Unknown (focusable) (selectable)"}));
        // Each child names the list as its parent and maps back to its own index.
        for (int i = 0; i < list->childCount(); ++i) {
            QCOMPARE(list->child(i)->parent(), list);
            QCOMPARE(list->indexOfChild(list->child(i)), i);
        }

        // A reload that moves the one ungrouped component into "Core" is read as it now shows.
        const QByteArray moved = QByteArray(componentsAccount)
                                     .replace(R"("monitor_state": "degraded", "status_page_id")",
                                              R"("monitor_state": "degraded", "component_group_id": "g1", "status_page_id")");
        QVERIFY(moved != QByteArray(componentsAccount));
        f.fake.setAccount(moved.constData());
        reload(f.tab);
        const QStringList reread = accessibleRowsWithRoles(list);
        QCOMPARE(reread.filter(QStringLiteral("Heading: ")),
                 (QStringList{"Heading: Core", "Heading: Edge", "Heading: Other Components"}));
        // Three headers and four components, 7 in all. The "Ungrouped" header is gone.
        QCOMPARE(reread.size(), 7);
    }

    // In a right-to-left layout a row is mirrored: the symbol at the right edge, the badge at the
    // left, the texts between them ending at the symbol.
    void aRowMirrorsRightToLeft()
    {
        Component c;
        c.id = QStringLiteral("c1");
        c.name = QStringLiteral("API");
        c.status = QStringLiteral("up");
        c.description = QStringLiteral("Public endpoints");
        const ComponentRowDelegate::Look look = ComponentRowDelegate::look(c);
        // A 500-pixel row, so the limits below, 50 and 350, and 450 and 150, are set in from
        // either end.
        const QRect row(0, 0, 500, ComponentRowDelegate::rowHeight(true));
        const auto ltr = ComponentRowDelegate::geometry(row, look, Qt::LeftToRight);
        const auto rtl = ComponentRowDelegate::geometry(row, look, Qt::RightToLeft);
        QVERIFY(ltr.symbol.right() < 50 && ltr.badge.left() > 350);
        QVERIFY(rtl.symbol.left() > 450);
        QVERIFY(rtl.badge.right() < 150);
        // QRect::right is left + width - 1, so the name ends 11 pixels left of the symbol's left
        // edge, leaving a 10-pixel gap between them.
        QCOMPARE(rtl.name.right(), rtl.symbol.left() - 10 - 1);
        QCOMPARE(rtl.description.right(), rtl.name.right());
        QVERIFY(rtl.badge.right() < rtl.name.left());
        // Mirroring moves the badge but does not resize it.
        QCOMPARE(rtl.badge.size(), ltr.badge.size());
    }

    // A status word longer than the row can give is cut within its badge, in a mirrored row too: the
    // name keeps its room, and nothing is drawn outside the row's pieces.
    void aLongStatusStaysInItsBadge_data()
    {
        QTest::addColumn<int>("direction");
        // Passed as int through the data column and cast back to Qt::LayoutDirection.
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }

    void aLongStatusStaysInItsBadge()
    {
        QFETCH(int, direction);
        ComponentListModel model;
        const Component c = listAlone(
            model, QStringLiteral("partial degradation across every region of the platform while the upstream provider recovers"));
        ComponentRowDelegate delegate;
        QListView view;
        view.setPalette(RowProbe::palette());
        const QStyleOptionViewItem option = RowProbe::option(&view, {400, ComponentRowDelegate::rowHeight(false)},
                                                             QStyle::State_None, Qt::LayoutDirection(direction));
        const auto g = ComponentRowDelegate::geometry(option.rect, ComponentRowDelegate::look(c),
                                                      Qt::LayoutDirection(direction));
        QVERIFY(option.rect.contains(g.badge));
        QVERIFY(!g.badge.intersects(g.name) && !g.badge.intersects(g.symbol));
        // On failure the message prints the width the name actually got.
        QVERIFY2(g.name.width() >= 100, qPrintable(QString::number(g.name.width())));
        const QImage image = RowProbe::paint(&delegate, option, model.index(0));
        // Counts pixels outside the symbol, name and badge that differ from the Base colour. Zero
        // means the long status never spilled out of its badge.
        QCOMPARE(RowProbe::strayInk(image, {g.symbol, g.name, g.badge}, RowProbe::palette().color(QPalette::Base)), 0);
    }

    // A selected row is readable: its name in the highlighted-text colour, its badge on the colour
    // it has on an unselected row.
    void aSelectedRowIsDrawnInHighlightedText()
    {
        ComponentListModel model;
        const Component c = listAlone(model, QStringLiteral("down"));
        ComponentRowDelegate delegate;
        QListView view;
        view.setPalette(RowProbe::palette());
        const QSize size(500, ComponentRowDelegate::rowHeight(false));
        const QStyleOptionViewItem plainOption = RowProbe::option(&view, size, QStyle::State_None);
        const QStyleOptionViewItem selectedOption = RowProbe::option(&view, size, QStyle::State_Selected);
        const auto g = ComponentRowDelegate::geometry(plainOption.rect, ComponentRowDelegate::look(c));
        const QImage plain = RowProbe::paint(&delegate, plainOption, model.index(0));
        const QImage selected = RowProbe::paint(&delegate, selectedOption, model.index(0));
        QVERIFY(RowProbe::count(selected, g.name, RowProbe::palette().color(QPalette::HighlightedText)) > 0);
        QCOMPARE(RowProbe::count(selected, g.name, RowProbe::palette().color(QPalette::Text)), 0);
        // Samples a point inside the badge on its vertical centre, half the badge's height plus
        // one pixel in from its left edge.
        const QPoint fill(g.badge.left() + g.badge.height() / 2 + 1, g.badge.center().y());
        // Compared with a tolerance, since only the hue has to match between the selected and
        // plain paints.
        QVERIFY(RowProbe::near(selected.pixelColor(fill), plain.pixelColor(fill)));
    }

    void returnOpensTheCurrentRow()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        f.stack->activateWindow();
        f.list()->setFocus();
        f.list()->setCurrentIndex(f.rowNamed("CDN, Down, Static files"));
        // Return opens the current row, here c3.
        QTest::keyClick(f.list(), Qt::Key_Return);
        QCOMPARE(f.stack->depth(), 2);
        QCOMPARE(f.tab->presentedComponent()->id, QStringLiteral("c3"));
    }

    // A reload puts the answer into the rows shown: the list stays where the user scrolled, the
    // selected component stays selected, and the one row that changed is painted anew.
    void aReloadKeepsThePlaceAndTheSelectionAndRepaintsTheChangedRow()
    {
        ComponentViewFixture f;
        f.fake.setAccount(largeAccount(300, 5));
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        // 300 components plus 5 headers.
        QTRY_COMPARE(tab->list()->model()->rowCount(), 305);
        QTRY_VERIFY(!tab->viewModel()->isLoading());
        RowListView* list = tab->list();

        const QModelIndex chosen = indexNamed(list, QStringLiteral("Service 151, Up"));
        list->scrollTo(chosen, QAbstractItemView::PositionAtCenter);
        list->setCurrentIndex(chosen);
        const int scrolled = list->verticalScrollBar()->value();
        // A positive value proves the list really scrolled, so keeping that position is a
        // meaningful check.
        QVERIFY(scrolled > 0);
        // 151 % 5 and 156 % 5 are both 1, so both rows sit in Group 1's section, with c156 right
        // after c151.
        const QModelIndex changing = indexNamed(list, QStringLiteral("Service 156, Up"));
        QVERIFY(list->viewport()->rect().contains(list->visualRect(changing)));
        const QImage before = list->viewport()->grab(list->visualRect(changing)).toImage();

        QSignalSpy changed(tab->listModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(tab->listModel(), &QAbstractItemModel::modelReset);
        f.fake.setAccount(largeAccount(300, 5, 156));
        reload(tab);

        // No reset: the reload was merged into the existing rows.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QCOMPARE(list->currentKey(), QStringLiteral("component:c151"));
        QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{list->currentIndex()});
        // Only the changed row was reported, and it now paints its new name and status.
        QCOMPARE(changed.size(), 1);
        const QModelIndex renamed = changed.first().at(0).toModelIndex();
        // The first and last index of the change are the same, so exactly one row was reported.
        QCOMPARE(renamed, changed.first().at(1).toModelIndex());
        QCOMPARE(renamed.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Renamed, Down"));
        // The renamed row stays in the same place in the viewport.
        QCOMPARE(list->visualRect(renamed).topLeft(), list->visualRect(changing).topLeft());
        QVERIFY(list->viewport()->grab(list->visualRect(renamed)).toImage() != before);
    }

    void aRowScrolledIntoViewIsReadByItsName()
    {
        ComponentViewFixture f;
        f.fake.setAccount(largeAccount(300, 5));
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        QTRY_COMPARE(tab->list()->model()->rowCount(), 305);
        RowListView* list = tab->list();
        const QModelIndex last = list->model()->index(304, 0);
        // Row 304 starts out of view, so the check below needs the scroll to work.
        QVERIFY(!list->viewport()->rect().intersects(list->visualRect(last)));

        list->scrollTo(last);
        QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
        const QStringList names = accessibleNames(list);
        QCOMPARE(names.size(), 305);
        // Group 4 holds every fifth component from c4 on; its last is c299.
        QCOMPARE(names.last(), QStringLiteral("Service 299, Up"));
        // Read through the accessibility interface as well, the way a screen reader gets it.
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->child(304)->text(QAccessible::Name),
                 QStringLiteral("Service 299, Up"));
    }

    void aSaveUpdatesTheRowAndMovesItToItsNewSection()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        Q_EMIT f.list()->rowOpened(f.rowNamed("Docs, Degraded"));
        auto* detail = qobject_cast<ComponentDetailView*>(f.stack->top());

        detail->startEditing();
        detail->findChild<QLineEdit*>("nameField")->setText(QStringLiteral("Guides"));
        // The status buttons are found by object name; this one picks down.
        detail->findChild<QPushButton*>("status-down")->click();
        detail->save();
        QTRY_VERIFY(!detail->isEditing());
        QCOMPARE(f.tab->presentedComponent()->name, QStringLiteral("Guides"));
        QCOMPARE(f.stack->top(), detail);
        // Index 1 is c2, the Docs component, in the view model's order.
        QCOMPARE(f.tab->viewModel()->components().at(1).name, QStringLiteral("Guides"));
        QVERIFY(accessibleNames(f.list()).contains(QStringLiteral("Guides, Down")));

        Component moved = f.tab->viewModel()->components().at(1);
        moved.groupId = QStringLiteral("g1");
        // The same row moved into g1 appears in "Core" after API. Its old "Ungrouped" section
        // disappears once it is empty.
        f.tab->componentUpdated(moved);
        QCOMPARE(accessibleNames(f.list()).mid(0, 3),
                 (QStringList{"Core", "API, Up", "Guides, Down"}));
        QVERIFY(!accessibleNames(f.list()).contains(QStringLiteral("Ungrouped")));
    }

    void aSaveEndingAfterTheUserWentBackNeverComesBack()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        Q_EMIT f.list()->rowOpened(f.rowNamed("Docs, Degraded"));
        // QPointer shows whether the detail screen has been destroyed after going back.
        QPointer<ComponentDetailView> detail = qobject_cast<ComponentDetailView*>(f.stack->top());
        // The service answers the save only once the test lets it.
        auto release = std::make_shared<std::atomic<bool>>(false);
        // Holds the save's answer for up to about 5 s, until the test sets release.
        f.fake.on("PUT", "/user/api/components/c2", [release](const FakeService::Request&) {
            for (int waited = 0; !*release && waited < 5000; waited += 10)
                std::this_thread::sleep_for(10ms);
            return FakeService::Reply::json(
                R"({"data": {"id": "c2", "name": "Guides", "monitor_state": "up", "status_page_id": "page-1"}})");
        });
        detail->startEditing();
        detail->findChild<QLineEdit*>("nameField")->setText(QStringLiteral("Guides"));
        detail->save();
        // The save is still waiting for its held answer.
        QVERIFY(detail->isPerformingAction());

        f.fake.clearRequests();
        f.stack->back();
        QTRY_VERIFY(!detail);
        // Needs at least the reload's two requests after the detail screen closed.
        QTRY_VERIFY(!f.tab->viewModel()->isLoading() && f.fake.requestCount() >= 2); // shown again: reloaded
        QVERIFY(accessibleNames(f.list()).contains(QStringLiteral("Docs, Degraded")));

        *release = true;
        // The late answer still updates the view model's copy of c2 even though its screen is
        // gone.
        QTRY_VERIFY(f.tab->viewModel()->components().at(1).name == QStringLiteral("Guides"));
        // Gives a late push time to happen. The checks below show that none did.
        QTest::qWait(50);
        QCOMPARE(f.stack->depth(), 1);
        QCOMPARE(f.stack->top(), f.tab.data());
        QVERIFY(!f.tab->presentedComponent());
        QVERIFY(accessibleNames(f.list()).contains(QStringLiteral("Guides, Up")));
    }

    void aDeletionRemovesTheRowAndClosesTheScreen()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        Q_EMIT f.list()->rowOpened(f.rowNamed("API, Up"));
        auto* detail = qobject_cast<ComponentDetailView*>(f.stack->top());

        detail->confirmDeletion();
        // Confirms through the dialog's "Delete" button.
        buttonWithText(detail->deleteConfirmation(), QStringLiteral("Delete"))->click();
        QTRY_COMPARE(f.stack->depth(), 1);
        QVERIFY(!f.tab->presentedComponent());
        // The request uses the component's id "1".
        QCOMPARE(f.requestsTo("DELETE", "/user/api/components/1").size(), 1);
        QTRY_VERIFY(!accessibleNames(f.list()).contains(QStringLiteral("API, Up")));
        // "Core" keeps its header with no rows left under it, followed directly by "Edge".
        QCOMPARE(accessibleNames(f.list()).mid(0, 2), (QStringList{"Core", "Edge"}));
    }

    void aTabWithoutAStackShowsButPushesNothing()
    {
        ComponentViewFixture f;
        StatusPageComponentsView tab(page(), &f.api);
        tab.show();
        QTRY_COMPARE(tab.viewModel()->components().size(), 4);
        // With no stack around the tab, presenting a component creates no detail view.
        tab.presentComponent(tab.viewModel()->components().first());
        QVERIFY(!tab.detailView());
    }
};

// Runs the tests under a full application object, since they show and paint widgets.
QTEST_MAIN(StatusPageComponentsViewTest)
#include "StatusPageComponentsViewTest.moc"
