// How an editor's cost grows with the text it is given, for the kinds of text an incident or a
// maintenance message is edited in: prose, a pasted log, one long word (a key or a log without
// spaces) and prose around a long word. Each is loaded into the message editor at 10 KB, 100 KB
// and 1 MB, 600 pixels wide, as the detail screens load a message to edit: the main thread's CPU
// time from the text to the editor laid out and painted. Then one character is typed at the end
// of the text, in its last line, and that keystroke's time to the editor painted again.
// The cost must grow linearly: 1 MB at most 15 times 100 KB.
#include "BenchSupport.h"
#include "PlainTextEditor.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <functional>
#include <vector>

using namespace BenchSupport;

namespace {

QString word(qsizetype size)
{
    return repeated(size, [](int k) { return QString::number(quint64(k) * 2654435761u + 12345, 16); });
}

const std::vector<Family>& families()
{
    static const std::vector<Family> all{
        {"prose",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("The api-v%1 gateway in prod returned errors; on-call drained the pool before "
                                       "it recovered.%2")
                     .arg(k % 7)
                     .arg(k % 5 == 4 ? QStringLiteral("\n\n") : QStringLiteral(" "));
             });
         }},
        {"pasted log",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("2024-03-05T14:%1:%2Z ERROR [worker-%3] request timed out after 30s\n")
                     .arg(k / 60 % 60, 2, 10, QChar(u'0'))
                     .arg(k % 60, 2, 10, QChar(u'0'))
                     .arg(k % 17);
             });
         }},
        {"one long word", word},
        {"prose around a long word",
         [](qsizetype n) {
             const QString prose = QStringLiteral("The key below was rotated at noon; ").repeated(8);
             return prose + word(n - 2 * prose.size()) + prose;
         }},
    };
    return all;
}

// The CPU time to load `text` and paint, and (in `typedMs`) to type one character at its end.
double openMs(const QString& text, double* typedMs)
{
    QApplication::processEvents();
    const double started = threadCpuMs();
    PlainTextEditor editor;
    editor.resize(600, 400);
    editor.setText(text);
    editor.show();
    editor.repaint();
    QApplication::processEvents();
    const double ms = threadCpuMs() - started;

    editor.moveCursor(QTextCursor::End);
    editor.repaint();
    QApplication::processEvents();
    const double before = threadCpuMs();
    QTest::keyClick(&editor, Qt::Key_X);
    editor.repaint();
    QApplication::processEvents();
    *typedMs = threadCpuMs() - before;
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    double ignored = 0;
    openMs(families().front().make(10000), &ignored); // warm-up: fonts and caches
    for (const Family& family : families()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(family.name)))
            continue;
        QString line = QStringLiteral("editor scaling %1:").arg(QLatin1String(family.name));
        QString typing = QStringLiteral("editor typing %1:").arg(QLatin1String(family.name));
        for (const qsizetype size : {qsizetype(10000), qsizetype(100000), qsizetype(1000000)}) {
            const QString label = size % 1000000 == 0 ? QStringLiteral("%1 MB").arg(size / 1000000)
                                                      : QStringLiteral("%1 KB").arg(size / 1000);
            const QString text = family.make(size);
            std::vector<double> times;
            std::vector<double> typed;
            for (int r = 0; r < (size >= 1000000 ? 1 : 3); ++r) {
                double keystroke = 0;
                times.push_back(openMs(text, &keystroke));
                typed.push_back(keystroke);
            }
            line += QStringLiteral(" %1 %2 ms,").arg(label).arg(median(times), 0, 'f', 1);
            typing += QStringLiteral(" %1 %2 ms,").arg(label).arg(median(typed), 0, 'f', 1);
        }
        line.chop(1);
        typing.chop(1);
        std::printf("%s\n%s\n", qPrintable(line), qPrintable(typing));
        std::fflush(stdout);
    }
    return 0;
}
