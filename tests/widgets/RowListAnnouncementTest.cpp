#include "HeadingAccessible.h"
#include "KeyedRecordModel.h"
#include "RowListView.h"
#include "ScreenReaderRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Rows read as their text alone ("#" rows head a section).
class SectionedModel : public MarkedRecordModel
{
public:
    using MarkedRecordModel::MarkedRecordModel;

protected:
    QVariant itemData(const Record& record, int role) const override
    {
        if (role == Qt::AccessibleTextRole)
            return record.text;
        return MarkedRecordModel::itemData(record, role);
    }
};

struct Window
{
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"));
        after = new QPushButton(QStringLiteral("After"));
        list = new RowListView;
        list->setAccessibleName(QStringLiteral("Things"));
        model.setItems(records({"#Core", "API", "Web", "#Other", "DB"}));
        list->setModel(&model);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        window.resize(300, 400);
    }

    SectionedModel model;
    QWidget window;
    QPushButton* before;
    QPushButton* after;
    RowListView* list;
};

} // namespace

class RowListAnnouncementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ears = std::make_unique<ScreenReaderRecorder>();
        QVERIFY2(m_ears->isListening(), "Qt's accessibility bridge did not switch on");
    }
    void cleanupTestCase() { m_ears.reset(); }

    // Each key that moves through the list tells a screen reader where the focus is now, named as
    // the row reads: arriving by Tab or Shift+Tab, the arrows (which pass over headers), and leaving.
    void eachMoveAnnouncesTheRowThatIsFocusedNow()
    {
        Window w;
        QVERIFY(ScreenReaderRecorder::activate(&w.window));
        w.before->setFocus(Qt::OtherFocusReason);
        ScreenReaderRecorder::settle();

        const auto press = [&](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            m_ears->clear();
            QTest::keyClick(target, key, modifiers);
            ScreenReaderRecorder::settle();
            return m_ears->lastFocus();
        };
        QCOMPARE(press(w.before, Qt::Key_Tab), QStringLiteral("ListItem: API"));
        QCOMPARE(press(w.list, Qt::Key_Down), QStringLiteral("ListItem: Web"));
        QCOMPARE(press(w.list, Qt::Key_Down), QStringLiteral("ListItem: DB"));
        QCOMPARE(press(w.list, Qt::Key_Up), QStringLiteral("ListItem: Web"));
        QCOMPARE(press(w.list, Qt::Key_Tab), QStringLiteral("Button: After"));
        QCOMPARE(press(w.after, Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("ListItem: Web"));
        QCOMPARE(press(w.list, Qt::Key_Home), QStringLiteral("ListItem: API"));
        QCOMPARE(press(w.list, Qt::Key_End), QStringLiteral("ListItem: DB"));
    }

    // A header is never announced as focused, however the keys go.
    void noHeaderIsEverFocused()
    {
        Window w;
        QVERIFY(ScreenReaderRecorder::activate(&w.window));
        m_ears->clear();
        w.list->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up,
                            Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home})
            QTest::keyClick(w.list, key);
        ScreenReaderRecorder::settle();
        const QStringList focus = m_ears->heard(QAccessible::Focus);
        QVERIFY(!focus.isEmpty());
        for (const QString& heard : focus)
            QVERIFY2(!heard.startsWith(QStringLiteral("Heading")), qPrintable(heard));
    }

    // A label marked a heading while a screen reader listens (its text was announced, and so read,
    // as it was built) reads as a heading from then on.
    void aLabelMarkedWhileAReaderListensReadsAsAHeading()
    {
        QLabel label(QStringLiteral("No Things"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->role(), QAccessible::StaticText);
        HeadingAccessible::markHeading(&label);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&label);
        QCOMPARE(read->role(), QAccessible::Heading);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("No Things"));
        label.setText(QStringLiteral("Nothing"));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Nothing"));
    }

private:
    std::unique_ptr<ScreenReaderRecorder> m_ears;
};

QTEST_MAIN(RowListAnnouncementTest)
#include "RowListAnnouncementTest.moc"
