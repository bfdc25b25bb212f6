/*
 * Puts a recording handler in place for its lifetime and restores the previous handler when it is
 * destroyed.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

// Records everything Qt prints (warnings included) while it lives, instead of printing it.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageRecorder::record);
    }
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }

    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList messages() const { return s_messages; }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message) { s_messages << message; }

    // Static because a Qt message handler is a plain function with no object, so overlapping
    // recorders share one list, which each construction clears.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};
