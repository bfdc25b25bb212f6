// What a Maintenances tab row shows, decided from the window alone; the row's delegate paints it.
#include "MaintenanceListModel.h"
#include "MaintenanceRowDelegate.h"
#include "MaintenanceRowLook.h"
#include "MarqueeText.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <optional>

namespace {

// The family of hues a colour belongs to, as a reader would name it.
QString hueName(const QColor& colour)
{
    // Any colour with saturation under 0.2 counts as gray whatever its hue. Otherwise the hue in
    // degrees is bucketed, so a hue of 30° reads "orange" and 350° reads "red".
    const QColor hsv = colour.toHsv();
    if (hsv.hsvSaturationF() < 0.2f)
        return QStringLiteral("gray");
    const float hue = hsv.hsvHueF() * 360.0f;
    if (hue < 20 || hue >= 340)
        return QStringLiteral("red");
    if (hue < 40)
        return QStringLiteral("orange");
    if (hue < 70)
        return QStringLiteral("yellow");
    if (hue < 170)
        return QStringLiteral("green");
    if (hue < 260)
        return QStringLiteral("blue");
    return QStringLiteral("purple");
}

} // namespace

class MaintenanceRowLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The locale is fixed to US English so that the short date renders as "3/3/25", and cleanup
    // restores the C locale for later tests.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("accessibleText");
        QTest::addColumn<QString>("badgeText");
        QTest::addColumn<QString>("badgeHue");
        QTest::newRow("a planned window shows its start's date")
            << "scheduled" << true << Tint::blue << "Kernel, Scheduled, starts 3/3/25" << "Scheduled" << "blue";
        QTest::newRow("a window without a planned start shows no date")
            << "in_progress" << false << Tint::yellow << "Kernel, In Progress" << "In Progress" << "yellow";
        QTest::newRow("another status reads capitalised, in gray")
            << "cancelled" << false << Tint::gray << "Kernel, Cancelled" << "Cancelled" << "gray";
        // The badge is measured and drawn at every paint of its row.
        const QString cutStatus = u'X' + QString(MarqueeText::longestLine - 1, u'x') + QChar(0x2026);
        // The expected text is capitalised to "X", keeps longestLine characters in all and ends in
        // an ellipsis, so a 200000-character status is cut in both the badge and the accessible
        // text.
        QTest::newRow("a status as long as a message is cut in its badge")
            << QString(200000, u'x') << false << Tint::gray << "Kernel, " + cutStatus << cutStatus << "gray";
    }

    void rows()
    {
        QFETCH(QString, status);
        QFETCH(bool, planned);
        QFETCH(Tint, tint);
        Maintenance m;
        m.id = QStringLiteral("m1");
        m.title = QStringLiteral("Kernel");
        m.status = status;
        if (planned)
            m.scheduledFor = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
        const MaintenanceRowLook look = MaintenanceRowLook::of(m);
        QCOMPARE(look.statusTint, tint);
        QCOMPARE(look.title, QStringLiteral("Kernel"));
        QCOMPARE(look.scheduledDate.has_value(), planned);
        // The accessible text joins the title, the badge text and, only for a planned window,
        // "starts" with the start's short date, separated by commas.
        QTEST(look.accessibleText(), "accessibleText");

        QWidget widget;
        // The badge is built against a widget, the same way the delegate builds it when it paints
        // the row.
        const BadgeLook badge = look.statusBadge(&widget);
        QTEST(badge.text, "badgeText");
        QTEST(hueName(badge.colour), "badgeHue");
    }

    // The badge is a capsule at every font size: its corners are half its height.
    void theBadgeIsACapsuleAtEveryFontSize_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("a small font in points") << 8.0 << -1;
        QTest::newRow("the usual font in points") << 10.0 << -1;
        QTest::newRow("a large font in points") << 20.0 << -1;
        QTest::newRow("a large font in pixels") << -1.0 << 40;
    }

    void theBadgeIsACapsuleAtEveryFontSize()
    {
        QFETCH(qreal, points);
        QFETCH(int, pixels);
        // The application font is saved and then put back before the checks, so a failing QVERIFY,
        // which returns early, cannot leave the changed font for later tests.
        const QFont saved = QApplication::font();
        QFont font = saved;
        // A positive point size selects points; the pixel row passes -1.0 points and sets a pixel
        // size instead.
        if (points > 0)
            font.setPointSizeF(points);
        else
            font.setPixelSize(pixels);
        QApplication::setFont(font);
        Maintenance m;
        m.title = QStringLiteral("Kernel");
        m.status = QStringLiteral("scheduled");
        QWidget widget;
        const BadgeLook badge = MaintenanceRowLook::of(m).statusBadge(&widget);
        const int height = badge.size(badge.font()).height();
        QApplication::setFont(saved);
        QVERIFY(height > 0);
        // The expected radius uses integer division, so a height of 17 gives a radius of 8.
        QCOMPARE(badge.cornerRadius, height / 2);
    }

    // In a right-to-left layout the row is mirrored, its chevron pointing the other way.
    void aRowMirrorsRightToLeft()
    {
        Maintenance m;
        m.id = QStringLiteral("m1");
        m.title = QStringLiteral("Kernel");
        m.status = QStringLiteral("scheduled");
        m.scheduledFor = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
        MaintenanceListModel model;
        model.setItems({m});
        MaintenanceRowDelegate delegate(&model);
        QWidget widget;
        // In a 500 by 60 row, 50 pixels from each side marks the edge zones where the dot and the
        // chevron must sit.
        const QRect row(0, 0, 500, 60);
        const MaintenanceRowDelegate::Layout ltr = delegate.layout(model.index(0), row, &widget, Qt::LeftToRight);
        const MaintenanceRowDelegate::Layout rtl = delegate.layout(model.index(0), row, &widget, Qt::RightToLeft);
        QVERIFY(ltr.dot.right() < 50 && ltr.chevron.left() > 450);
        QVERIFY(rtl.dot.left() > 450);
        QVERIFY(rtl.chevron.right() < 50);
        // When mirrored, the badge stays right-aligned with the title, and the date moves to the
        // badge's left.
        QCOMPARE(rtl.statusBadge.right(), rtl.title.right());
        QVERIFY(rtl.date->right() < rtl.statusBadge.left());
        QCOMPARE(MaintenanceRowDelegate::chevronSymbol(Qt::LeftToRight), QStringLiteral("chevron.right"));
        QCOMPARE(MaintenanceRowDelegate::chevronSymbol(Qt::RightToLeft), QStringLiteral("chevron.left"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and application fonts here need.
QTEST_MAIN(MaintenanceRowLookTest)
#include "MaintenanceRowLookTest.moc"
