#include "MaintenanceTestSupport.h"

#include "Alerts.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "CreateMaintenanceView.h"
#include "DateTimePicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

// Milliseconds on purpose: the service is sent whole seconds.
const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 30, 250), Qt::UTC);
const QByteArray createPath = "/user/api/v1/maintenances";

struct Sheet
{
    MaintenanceFixture f;
    QWidget window;
    QList<Maintenance> created;
    QPointer<CreateMaintenanceView> view;

    Sheet()
    {
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{}}});
        window.resize(700, 800);
        window.show();
        view = CreateMaintenanceView::present(QStringLiteral("p1"), &f.api,
                                              [this](const Maintenance& m) { created.append(m); }, &window);
    }

    QList<FakeService::Request> posts() const
    {
        QList<FakeService::Request> out;
        for (const FakeService::Request& r : f.fake.requests()) {
            if (r.method == "POST")
                out.append(r);
        }
        return out;
    }
};

QJsonObject bodyWith(const QJsonObject& fields)
{
    QJsonObject body{{"title", "Kernel"}, {"status_page_id", "p1"},
                     {"start_at", "2025-03-01T12:00:30Z"}, {"end_at", "2025-03-01T13:00:30Z"}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isUndefined())
            body.remove(it.key());
        else
            body.insert(it.key(), it.value());
    }
    return body;
}

} // namespace

class CreateMaintenanceViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(now); }
    void cleanup()
    {
        Clock::reset();
        QTest::qWait(0);
    }

    void opensWindowModalWithAnHourFromNow()
    {
        Sheet s;
        QVERIFY(s.view->isVisible()); // open(), not exec(): present() came back
        QCOMPARE(s.view->windowModality(), Qt::WindowModal);
        QCOMPARE(s.view->windowTitle(), QStringLiteral("New Maintenance"));
        QCOMPARE(s.view->startPicker()->dateTime(), now);
        QCOMPARE(s.view->endPicker()->dateTime(), now.addSecs(3600));
        QVERIFY(!s.view->saveButton()->isEnabled());
        QTest::keyClicks(s.view->titleField(), QStringLiteral("K"));
        QVERIFY(s.view->saveButton()->isEnabled());
        QCOMPARE(s.view->titleField()->accessibleName(), QStringLiteral("Maintenance Title"));
        QCOMPARE(s.view->startPicker()->accessibleName(), QStringLiteral("Start"));
        QCOMPARE(s.view->endPicker()->timeEdit()->accessibleName(), QStringLiteral("End time"));
    }

    void saveRule_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("endMinutes"); // after the start
        QTest::addColumn<bool>("enabled");
        QTest::newRow("title and an end after the start") << "Kernel" << 1 << true;
        QTest::newRow("only spaces") << "   " << 60 << false;
        QTest::newRow("end equal to the start") << "Kernel" << 0 << false;
        QTest::newRow("end before the start") << "Kernel" << -60 << false;
    }
    void saveRule()
    {
        QFETCH(QString, title);
        QFETCH(int, endMinutes);
        QFETCH(bool, enabled);
        Sheet s;
        s.view->titleField()->setText(title);
        s.view->endPicker()->setDateTime(s.view->startPicker()->dateTime().addSecs(endMinutes * 60));
        QCOMPARE(s.view->saveButton()->isEnabled(), enabled);
        s.view->create();
        QTest::qWait(50);
        QCOMPARE(s.posts().size(), enabled ? 1 : 0);
    }

    void sendsTheExactBody_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pickTimes");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("defaults: now and an hour later, in whole seconds")
            << "Kernel" << "" << false << bodyWith({});
        QTest::newRow("a title is sent untrimmed")
            << "  Kernel " << "" << false << bodyWith({{"title", "  Kernel "}});
        QTest::newRow("a message of spaces is sent")
            << "Kernel" << "   " << false << bodyWith({{"message", "   "}});
        // Picked as 09:15 and 11:00 on 10 March in Asia/Kolkata (UTC+05:30).
        QTest::newRow("picked local times go out in UTC")
            << "Kernel" << "Body" << true
            << bodyWith({{"message", "Body"}, {"start_at", "2025-03-10T03:45:00Z"}, {"end_at", "2025-03-10T05:30:00Z"}});
    }
    void sendsTheExactBody()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, pickTimes);
        QFETCH(QJsonObject, body);
        Sheet s;
        s.view->titleField()->setText(title);
        s.view->messageEditor()->setPlainText(message);
        if (pickTimes) {
            s.view->startPicker()->calendar()->setSelectedDate(QDate(2025, 3, 10));
            s.view->startPicker()->timeEdit()->setTime(QTime(9, 15));
            s.view->endPicker()->calendar()->setSelectedDate(QDate(2025, 3, 10));
            s.view->endPicker()->timeEdit()->setTime(QTime(11, 0));
        }
        QVERIFY(s.view->saveButton()->isEnabled());
        QTest::mouseClick(s.view->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(s.posts().size(), 1);
        QTRY_VERIFY(!s.view);
        const QList<FakeService::Request> posts = s.posts();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].rawPath, createPath);
        QCOMPARE(posts[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(posts[0].json().toObject(), body);
        QCOMPARE(s.created.size(), 1);
        QCOMPARE(s.created[0].title, title);
    }

    void whileCreatingTheSheetCannotCloseAndSaveIsOff()
    {
        Sheet s;
        s.f.fake.on("POST", createPath,
                    FakeService::Reply::json(QJsonObject{{"data", maintenanceRecord("m9", "p1")}})
                        .after(std::chrono::milliseconds(300)));
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        s.view->create();
        QVERIFY(s.view->isCreating());
        QVERIFY(s.view->overlay()->isBusy());
        QCOMPARE(s.view->overlay()->text(), QStringLiteral("Creating..."));
        QVERIFY(!s.view->saveButton()->isEnabled());
        QVERIFY(!s.view->cancelButton()->isEnabled());
        QVERIFY(!s.view->titleField()->isEnabled());
        s.view->reject(); // Escape
        s.view->close();  // the window's close button
        QVERIFY(s.view->isVisible());
        s.view->create();
        QTRY_VERIFY(!s.view);
        QCOMPARE(s.posts().size(), 1);
        QCOMPARE(s.created.size(), 1);
        QCOMPARE(s.created[0].id, QStringLiteral("m9"));
    }

    void aFailedCreationKeepsEverythingAndShowsTheError()
    {
        Sheet s;
        s.f.fake.on("POST", createPath, FakeService::Reply::json(R"({})", 422));
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        s.view->messageEditor()->setPlainText(QStringLiteral("Body"));
        s.view->create();
        QTRY_VERIFY(s.view->errorMessage());
        QCOMPARE(*s.view->errorMessage(), QStringLiteral("Server returned HTTP status code 422."));
        QMessageBox* box = Alerts::current(s.view);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Error"));
        QVERIFY(!s.view->isCreating());
        QVERIFY(!s.view->overlay()->isBusy());
        QCOMPARE(s.view->titleField()->text(), QStringLiteral("Kernel"));
        QCOMPARE(s.view->messageEditor()->toPlainText(), QStringLiteral("Body"));
        QVERIFY(s.view->saveButton()->isEnabled());
        QVERIFY(s.created.isEmpty());
        QVERIFY(s.view->isVisible());
    }

    void cancelClosesWithoutARequest()
    {
        Sheet s;
        s.view->titleField()->setText(QStringLiteral("Kernel"));
        QTest::mouseClick(s.view->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!s.view);
        QTest::qWait(50);
        QVERIFY(s.posts().isEmpty());
        QVERIFY(s.created.isEmpty());
    }
};

int main(int argc, char** argv)
{
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QApplication app(argc, argv);
    CreateMaintenanceViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CreateMaintenanceViewTest.moc"
