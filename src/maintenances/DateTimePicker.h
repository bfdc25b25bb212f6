#pragma once

#include <QDateTime>
#include <QWidget>

class QCalendarWidget;
class QTimeEdit;

// A graphical date and time choice: a month calendar for the day and an hours-and-minutes field
// for the time, both in the machine's time zone. The chosen instant is the truth, kept to the
// second: the editors only show it. Picking a day keeps the time of day; typing a time sets that
// minute with zero seconds. No range limits.
class DateTimePicker : public QWidget
{
    Q_OBJECT

public:
    // `label` names the picker for screen readers ("Start", "End").
    explicit DateTimePicker(const QString& label, QWidget* parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; } // UTC
    void setDateTime(const QDateTime& dateTime);

    // The instant that shows `time` on `date` in the machine's time zone. A time the clocks skip
    // when summer time begins becomes the first one after the gap: 02:10 in a 02:00-03:00 gap
    // gives 03:00. A time that occurs twice when summer time ends keeps its wall time.
    static QDateTime localDateTime(const QDate& date, const QTime& time);

    QCalendarWidget* calendar() const { return m_calendar; }
    QTimeEdit* timeEdit() const { return m_timeEdit; }

Q_SIGNALS:
    // Emitted for the user's changes and setDateTime() alike.
    void dateTimeChanged(const QDateTime& dateTime);

private:
    void showDateTime();
    void setLocal(const QDate& date, const QTime& time);

    QDateTime m_dateTime;
    QCalendarWidget* m_calendar;
    QTimeEdit* m_timeEdit;
};
