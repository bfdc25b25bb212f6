// Replays fuzz inputs without the fuzzer: every file in the folders named on the command line is
// fed once to the target's entry point, in name order, so the seeds and every input that once was
// a finding run with the ordinary test suite.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target that needs more than a core application (widgets) sets it up here, as libFuzzer lets it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char* argv[])
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        if (!folder.exists())
            continue;
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const QByteArray input = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
            ++replayed;
        }
    }
    std::printf("replay: %d inputs, no finding\n", replayed);
    // An application the target made ends here, while everything it uses still exists.
    if (!app)
        delete QCoreApplication::instance();
    return 0;
}
