// A screen laid out for reading: Tab in the order the layouts show the controls, whatever order
// they were made in, and texts at the edge their layout reads from, in either direction.
#include "FocusChain.h"
#include "ReadingOrder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A tab as the list tabs build theirs: the list made first, the toolbar above it after, and a
// note placed by hand over the list.
struct Tab
{
    explicit Tab(Qt::LayoutDirection direction)
    {
        window.setLayoutDirection(direction);
        list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("list"));
        refresh = new QPushButton(QStringLiteral("Refresh"), &window);
        refresh->setObjectName(QStringLiteral("refresh"));
        add = new QPushButton(QStringLiteral("New"), &window);
        add->setObjectName(QStringLiteral("new"));
        note = new QPushButton(QStringLiteral("Retry"), &window);
        note->setObjectName(QStringLiteral("note"));
        auto* toolbar = new QHBoxLayout;
        toolbar->addStretch(1);
        toolbar->addWidget(refresh);
        toolbar->addWidget(add);
        auto* column = new QVBoxLayout(&window);
        column->addLayout(toolbar);
        column->addWidget(list, 1);
        window.resize(400, 300);
    }

    QWidget window;
    QListWidget* list;
    QPushButton* refresh;
    QPushButton* add;
    QPushButton* note;
};

} // namespace

class ReadingOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabFollowsTheLayoutNotTheMaking_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("mirrored") << Qt::RightToLeft;
    }

    // The toolbar before the list it was made after, each row from its leading side, and what
    // the tab places by hand after what it lays out; Tab walks it so, and Shift+Tab back.
    void tabFollowsTheLayoutNotTheMaking()
    {
        QFETCH(Qt::LayoutDirection, direction);
        Tab tab(direction);
        QCOMPARE(FocusChain::names(ReadingOrder::stops(&tab.window)),
                 (QStringList{"refresh", "new", "list", "note"}));
        ReadingOrder::apply(&tab.window);
        tab.note->hide(); // a floating note that is not shown is no stop
        tab.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab.window));
        QCOMPARE(FocusChain::names(FocusChain::cycle(tab.refresh)), (QStringList{"refresh", "new", "list"}));
        const QString fault = FocusChain::walkFault(tab.refresh, tab.list);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // What a stop holds is its own (a button's labels are no stops), and what a scrolling area
    // shows comes after it; a part a screen builds later (a message's text) is put in its place
    // on the next turn of the event loop.
    void partsBuiltLaterTakeTheirPlace()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* scroll = new QScrollArea(&window);
        scroll->setObjectName(QStringLiteral("scroll"));
        auto* content = new QWidget;
        auto* inside = new QVBoxLayout(content);
        auto* message = new QWidget(content);
        auto* messageLayout = new QVBoxLayout(message);
        messageLayout->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(message);
        auto* action = new QPushButton(QStringLiteral("Act"), content);
        action->setObjectName(QStringLiteral("action"));
        inside->addWidget(action);
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
        ReadingOrder::apply(&window);
        ReadingOrder::follow(&window, message);
        QCOMPARE(FocusChain::names(ReadingOrder::stops(&window)), (QStringList{"scroll", "action"}));

        auto* text = new QLineEdit(message);
        text->setObjectName(QStringLiteral("text"));
        messageLayout->addWidget(text);
        QCOMPARE(FocusChain::names(ReadingOrder::stops(&window)), (QStringList{"scroll", "text", "action"}));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(FocusChain::names(FocusChain::cycle(scroll)), (QStringList{"scroll", "text", "action"}));
    }

    void textsStartAtTheLayoutsLeadingEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("shown");
        const int leading = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int trailing = int(Qt::AlignRight | Qt::AlignVCenter);
        const int left = int(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
        const int right = int(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        const int centre = int(Qt::AlignHCenter | Qt::AlignVCenter);
        const QString english = QStringLiteral("Operational");
        const QString hebrew = QStringLiteral("\u05E4\u05E2\u05D9\u05DC");
        QTest::newRow("a label at its start, left to right") << Qt::LeftToRight << english << leading << left;
        QTest::newRow("a label at its start, mirrored") << Qt::RightToLeft << english << leading << right;
        QTest::newRow("a value at its end, mirrored") << Qt::RightToLeft << english << trailing << left;
        QTest::newRow("a right-to-left word starts where the layout reads from")
            << Qt::LeftToRight << hebrew << leading << left;
        QTest::newRow("a right-to-left word, mirrored") << Qt::RightToLeft << hebrew << leading << right;
        QTest::newRow("a centred text stays centred") << Qt::RightToLeft << english << centre << centre;
        QTest::newRow("a side set on purpose stays") << Qt::RightToLeft << english << left << left;
    }

    void textsStartAtTheLayoutsLeadingEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, text);
        QFETCH(int, given);
        QFETCH(int, shown);
        QWidget window;
        window.setLayoutDirection(direction);
        auto* row = new QVBoxLayout(&window);
        auto* label = new QLabel(text, &window);
        label->setAlignment(Qt::Alignment(given));
        auto* field = new QLineEdit(text, &window);
        field->setAlignment(Qt::Alignment(given));
        row->addWidget(label);
        row->addWidget(field);
        ReadingOrder::apply(&window);
        QCOMPARE(int(label->alignment()), shown);
        QCOMPARE(int(field->alignment()), shown);
        // Applied again after a rebuild, the screen's own alignment still decides; one the screen
        // sets since is taken as its own.
        ReadingOrder::apply(&window);
        QCOMPARE(int(label->alignment()), shown);
        label->setAlignment(Qt::AlignHCenter);
        ReadingOrder::apply(&window);
        QCOMPARE(int(label->alignment()), int(Qt::AlignHCenter));
    }

    // In a mirrored layout an English word in a wide label is drawn at the right; its letters keep
    // their order.
    void aMirroredLabelDrawsItsTextAtTheRight()
    {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Operational"), &window);
        column->addWidget(label);
        window.resize(400, 60);
        ReadingOrder::apply(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = label->grab().toImage();
        const QColor background = picture.pixelColor(0, 0);
        int leftmost = picture.width();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) != background)
                    leftmost = std::min(leftmost, x);
        QVERIFY2(leftmost > picture.width() - label->fontMetrics().horizontalAdvance(label->text()) - 4,
                 qPrintable(QString::number(leftmost)));
    }
};

QTEST_MAIN(ReadingOrderTest)
#include "ReadingOrderTest.moc"
