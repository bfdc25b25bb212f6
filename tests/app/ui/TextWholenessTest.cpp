// The titles and captions around the badges are drawn whole where the layout gives them room: the
// toolbar's title and its time of the last refresh, and the detail screens' titles, in two fonts,
// left to right and mirrored, at the scale this run is given (CTest runs it at 1, 1.5 and 2). What
// is drawn is read back from the painter, so a text cut with an ellipsis fails; a label narrower
// than its text, which the painter clips at its edge without one ("Checkou"), fails too.
#include "AppStateFixture.h"
#include "DashboardView.h"
#include "DesktopFonts.h"
#include "DrawnText.h"
#include "IncidentDetailView.h"
#include "MaintenanceDetailView.h"
#include "MarqueeText.h"
#include "MonitorDetailView.h"
#include "RowListView.h"
#include "StatusPageDetailView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// The window's minimum width, which a user may narrow it to.
const QSize narrowest(480, 620);

// What is wrong with how `window` shows `text`: not drawn whole, or clipped by a label too narrow.
QString cutFault(QWidget* window, const QString& text)
{
    const QStringList drawn = DrawnText::of(window);
    if (!drawn.contains(text))
        return text + QStringLiteral(" is not drawn whole: ") + drawn.join(u'|');
    const QStringList clipped = DrawnText::clippedLabels(window);
    if (!clipped.isEmpty())
        return QStringLiteral("clipped: ") + clipped.join(QStringLiteral(", "));
    return {};
}

void addFontRows(const QStringList& texts)
{
    QTest::addColumn<int>("font");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("text");
    for (int font = 0; font < DesktopFonts::count; ++font)
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            for (const QString& text : texts)
                QTest::addRow("%s in %s%s", qPrintable(text), DesktopFonts::names[font],
                              direction == Qt::RightToLeft ? ", mirrored" : "")
                    << font << direction << text;
}

} // namespace

class TextWholenessTest : public QObject
{
    Q_OBJECT

    QFont m_originalFont;

    void useFontAndDirection()
    {
        QFETCH(int, font);
        QFETCH(Qt::LayoutDirection, direction);
        QApplication::setFont(DesktopFonts::font(font));
        QGuiApplication::setLayoutDirection(direction);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_originalFont = QApplication::font();
        // The scale this run was given is the one the painter draws at.
        QVERIFY(DrawnText::atGivenScale());
    }
    void cleanup()
    {
        QApplication::setFont(m_originalFont);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // A page's name as the toolbar's title, and the time of the last refresh beside it, on the
    // list of pages and on the page.
    void toolbarTitleAndRefreshTime_data()
    {
        addFontRows({"Checkout", "Web", "Payments and Billing", "Mobile App (iOS)"});
    }
    void toolbarTitleAndRefreshTime()
    {
        useFontAndDirection();
        QFETCH(QString, text);
        AppStateFixture app(QStringLiteral("sk-test"));
        app.fake.setAccount(QJsonObject{
            {"pages", QJsonArray{QJsonObject{{"id", "p1"}, {"name", text}, {"status", "degraded"}}}}});
        DashboardView view(&app.state);
        view.resize(narrowest);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        app.state.refreshNow();
        QTRY_COMPARE(view.content(), DashboardView::Content::list);
        auto* toolbar = view.findChild<QToolBar*>(QStringLiteral("toolbar"));
        auto* time = toolbar->findChild<QLabel*>(QStringLiteral("refreshStatusText"));
        QTRY_COMPARE(time->text(), QStringLiteral("Updated just now"));
        // A new text is laid out on the next turn of the event loop.
        QTRY_VERIFY2(cutFault(toolbar, time->text()).isEmpty(), qPrintable(cutFault(toolbar, time->text())));

        auto* pages = view.findChild<RowListView*>(QStringLiteral("pageList"));
        pages->setFocus(Qt::TabFocusReason);
        pages->setCurrentIndex(pages->model()->index(1, 0));
        QTest::keyClick(pages, Qt::Key_Return);
        QTRY_VERIFY(view.detailView());
        QCOMPARE(toolbar->findChild<QLabel*>(QStringLiteral("title"))->text(), text);
        for (const QString& shown : {text, time->text()})
            QTRY_VERIFY2(cutFault(toolbar, shown).isEmpty(), qPrintable(cutFault(toolbar, shown)));
    }

    // The title of an incident, a maintenance and a monitor, at the top of its screen.
    void detailTitle_data()
    {
        addFontRows({"Slow checkout", "Database upgrade", "Checkout API"});
    }
    void detailTitle()
    {
        useFontAndDirection();
        QFETCH(QString, text);
        FakeService fake;
        InMemoryKeyStore keys(QStringLiteral("sk-test"));
        StatusPageAPI api(fake.origin(), &keys);
        std::unique_ptr<QWidget> screen;
        if (text == u"Slow checkout") {
            Incident incident;
            incident.id = QStringLiteral("i1");
            incident.title = text;
            incident.severityName = QStringLiteral("major");
            screen = std::make_unique<IncidentDetailView>(incident, &api, [](const Incident&) {});
        } else if (text == u"Database upgrade") {
            Maintenance maintenance;
            maintenance.id = QStringLiteral("m1");
            maintenance.title = text;
            maintenance.status = Maintenance::inProgressStatus;
            screen = std::make_unique<MaintenanceDetailView>(maintenance, QStringLiteral("p1"), &api,
                                                             [](const Maintenance&) {}, [](const Maintenance&) {});
        } else {
            Monitor monitor;
            monitor.id = QStringLiteral("mon1");
            monitor.name = text;
            monitor.type = Monitor::MonitorType::http;
            monitor.status = Monitor::MonitorStatus::degraded;
            screen = std::make_unique<MonitorDetailView>(monitor, &api, [](const Monitor&) {});
        }
        screen->resize(narrowest);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        MarqueeText* title = nullptr;
        for (MarqueeText* candidate : screen->findChildren<MarqueeText*>())
            if (candidate->text() == text)
                title = candidate;
        QVERIFY(title);
        QCOMPARE(title->shownText(), text);
        QTRY_VERIFY2(cutFault(screen.get(), text).isEmpty(), qPrintable(cutFault(screen.get(), text)));
    }
};

QTEST_MAIN(TextWholenessTest)
#include "TextWholenessTest.moc"
