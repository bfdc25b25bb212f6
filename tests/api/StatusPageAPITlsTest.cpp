// HTTPS to the service verifies the server's certificate as Qt does by default: a certificate
// from a trusted authority works, any other fails before the key is sent. The authorities are
// made for this run only, and only this test process is told to trust one of them.
#include "APITestSupport.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs openssl in the directory with its output channels merged. It returns true only if openssl
// exits normally with code 0 within 30 s. A missing binary or a timeout gives false.
bool openssl(const QStringList &arguments, const QString &directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Arguments shared by both certificate requests: a new P-256 EC key, written without a passphrase
// (-nodes) so the fake service can load it.
const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// Writes name.key and a self-signed name.crt valid for 2 days. The critical CA:TRUE and
// keyCertSign make it able to sign the server certificates below.
bool makeAuthority(const QString &name, const QString &directory)
{
    return openssl(QStringList{"req", "-x509"} + ecKey
                       + QStringList{"-keyout", name + ".key", "-out", name + ".crt", "-days", "2",
                                     "-subj", "/CN=" + name,
                                     "-addext", "basicConstraints=critical,CA:TRUE",
                                     "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                   directory);
}

bool makeServerCertificate(const QString &name, const QString &authority, const QString &directory)
{
    QFile extensions(directory + QLatin1Char('/') + name + QStringLiteral(".ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();
    // First a key and signing request are made, then the authority signs them. The && skips
    // signing if the request failed. -CAcreateserial writes a serial file beside the authority.
    return openssl(QStringList{"req"} + ecKey
                       + QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj",
                                     "/CN=127.0.0.1"},
                   directory)
        && openssl({"x509", "-req", "-in", name + ".csr", "-CA", authority + ".crt", "-CAkey",
                    authority + ".key", "-CAcreateserial", "-out", name + ".crt", "-days", "2",
                    "-extfile", name + ".ext"},
                   directory);
}

} // namespace

class StatusPageAPITlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString dir = m_dir.path();
        QVERIFY(makeAuthority(QStringLiteral("trusted-ca"), dir));
        QVERIFY(makeAuthority(QStringLiteral("stranger-ca"), dir));
        QVERIFY(makeServerCertificate(QStringLiteral("service"), QStringLiteral("trusted-ca"), dir));
        // The impostor has a well-formed certificate for the same address. Only its authority
        // differs.
        QVERIFY(makeServerCertificate(QStringLiteral("impostor"), QStringLiteral("stranger-ca"), dir));

        // The default configuration is process-wide, so it is saved here and restored in
        // cleanupTestCase. Only trusted-ca is added to it, which leaves stranger-ca unknown.
        m_original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_original;
        trusting.addCaCertificates(dir + QStringLiteral("/trusted-ca.crt"));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    void cleanupTestCase() { QSslConfiguration::setDefaultConfiguration(m_original); }

    void trustedCertificateWorks()
    {
        FakeService fake(QStringLiteral("127.0.0.1"), tls(QStringLiteral("service")));
        QVERIFY(fake.isListening());
        // The https scheme confirms the exchange really goes through TLS.
        QCOMPARE(fake.origin().scheme(), QStringLiteral("https"));
        fake.setAccount(R"({"pages": [{"id": "p1", "name": "Web"}]})");
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(fake.origin(), &store);

        QCOMPARE(runTask(api.fetchStatusPages()).size(), 1);
        // The key arrived, so it was sent over the verified connection.
        QCOMPARE(fake.requests().last().header("X-API-Key"), ClientFixture::key.toUtf8());
    }

    void untrustedCertificateFailsBeforeTheKeyIsSent()
    {
        FakeService fake(QStringLiteral("127.0.0.1"), tls(QStringLiteral("impostor")));
        QVERIFY(fake.isListening());
        fake.setAccount("{}");
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(fake.origin(), &store);

        QCOMPARE(outcomeOf(api.fetchStatusPages()), QStringLiteral("network Tls"));
        QCOMPARE(outcomeOf(api.validateAPIKey(QStringLiteral("typed"))), QStringLiteral("network Tls"));
        // The fake decoded no request, so the key never crossed the failed handshake.
        QCOMPARE(fake.requestCount(), 0);
    }

private:
    // Returns the certificate and key pair that initTestCase made under this name in the temporary
    // directory.
    FakeService::TlsFiles tls(const QString &name) const
    {
        return {m_dir.filePath(name + QStringLiteral(".crt")), m_dir.filePath(name + QStringLiteral(".key"))};
    }

    // Holds every file openssl made. The directory is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QSslConfiguration m_original;
};

QTEST_GUILESS_MAIN(StatusPageAPITlsTest)
#include "StatusPageAPITlsTest.moc"
