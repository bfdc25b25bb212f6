/*
 * Checks how a launcher's activation token is vetted: isAcceptable takes 1 to maxLength characters
 * of visible ASCII, and fromEnvironment reads XDG_ACTIVATION_TOKEN first. It falls back to
 * DESKTOP_STARTUP_ID when the first is absent or refused, and yields an empty string when neither
 * passes. Each row sets only the variables it needs, and cleanup unsets both.
 */
#include "ActivationToken.h"

#include <QtTest>

class ActivationTokenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // QtTest calls cleanup after every run of a test function, once per data row, so a
        // variable set by one row is gone before the next row reads the environment.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
    }

    void onlyALaunchersShapeIsAccepted_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a Wayland token") << "7c1e0d4a-55b2-4f0e-9a1d-2f6c8e0b3d11" << true;
        QTest::newRow("an X11 startup id") << "kwin-1234-5678-host_TIME90210" << true;
        QTest::newRow("a startup id with slashes and dots") << "gnome-shell/app.sentrel.Sentrel/2081-0-h_TIME18" << true;
        QTest::newRow("one character") << "x" << true;
        // The boundary pair: exactly maxLength characters passes and maxLength + 1 fails, so the
        // limit is inclusive.
        QTest::newRow("as long as taken") << QString(ActivationToken::maxLength, QLatin1Char('t')) << true;
        QTest::newRow("one longer") << QString(ActivationToken::maxLength + 1, QLatin1Char('t')) << false;
        QTest::newRow("megabytes") << QString(4 * 1024 * 1024, QLatin1Char('t')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a space") << "abc def" << false;
        // Any whitespace is refused, including a line break that would carry a second line into
        // wherever the value is written.
        QTest::newRow("a line break") << "abc\nDISPLAY=:9" << false;
        QTest::newRow("a tab") << "abc\tdef" << false;
        QTest::newRow("a terminal escape") << "abc\x1b]0;x\x07" << false;
        QTest::newRow("a delete character") << "abc\x7f" << false;
        // Built with append because a literal would end at the NUL; the QString holds all seven
        // characters.
        QTest::newRow("a NUL inside") << QString(QStringLiteral("abc")).append(QChar(0)).append(QLatin1String("def"))
                                       << false;
        QTest::newRow("a letter beyond ASCII") << QStringLiteral("caf\u00e9") << false;
        QTest::newRow("a right-to-left mark") << QStringLiteral("abc\u200fdef") << false;
    }

    void onlyALaunchersShapeIsAccepted()
    {
        QFETCH(QString, token);
        QFETCH(bool, accepted);
        QCOMPARE(ActivationToken::isAcceptable(token), accepted);
    }

    void theLaunchersTokenIsReadFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("xdgActivationToken");
        QTest::addColumn<QByteArray>("desktopStartupId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QByteArray() << QByteArray() << QString();
        QTest::newRow("Wayland's") << QByteArray("wl-token-1") << QByteArray() << "wl-token-1";
        QTest::newRow("X11's") << QByteArray() << QByteArray("x11-id_TIME5") << "x11-id_TIME5";
        QTest::newRow("both: Wayland's first") << QByteArray("wl-token-1") << QByteArray("x11-id_TIME5") << "wl-token-1";
        // A refused XDG value does not end the lookup; DESKTOP_STARTUP_ID is still tried.
        QTest::newRow("a malformed one gives way to the other") << QByteArray("bad token") << QByteArray("x11-id_TIME5")
                                                                << "x11-id_TIME5";
        QTest::newRow("a malformed one alone gives none") << QByteArray("bad\ntoken") << QByteArray() << QString();
    }

    void theLaunchersTokenIsReadFromTheEnvironment()
    {
        QFETCH(QByteArray, xdgActivationToken);
        QFETCH(QByteArray, desktopStartupId);
        QFETCH(QString, expected);
        // An empty column leaves the variable unset rather than set to an empty value.
        if (!xdgActivationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", xdgActivationToken);
        if (!desktopStartupId.isEmpty())
            qputenv("DESKTOP_STARTUP_ID", desktopStartupId);
        QCOMPARE(ActivationToken::fromEnvironment(), expected);
    }
};

QTEST_GUILESS_MAIN(ActivationTokenTest)
#include "ActivationTokenTest.moc"
