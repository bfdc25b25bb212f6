#include "DateTimePicker.h"

#include "Clock.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

DateTimePicker::DateTimePicker(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_timeEdit(new QTimeEdit(this))
{
    setAccessibleName(label);
    m_calendar->setAccessibleName(label + QStringLiteral(" date"));
    // The focus goes to the calendar's table of days, which a screen reader would find unnamed.
    if (auto* days = m_calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(label + QStringLiteral(" date"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_timeEdit->setAccessibleName(label + QStringLiteral(" time"));
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));

    auto* timeLabel = new QLabel(QStringLiteral("Time"), this);
    timeLabel->setTextFormat(Qt::PlainText);
    timeLabel->setBuddy(m_timeEdit);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(timeLabel);
    timeRow->addWidget(m_timeEdit);
    timeRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    layout->addLayout(timeRow);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (m_calendar->selectedDate() != m_dateTime.toLocalTime().date())
            setLocal(m_calendar->selectedDate(), m_dateTime.toLocalTime().time());
    });
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, [this](QTime time) {
        const QTime shown = m_dateTime.toLocalTime().time();
        if (time.hour() != shown.hour() || time.minute() != shown.minute())
            setLocal(m_dateTime.toLocalTime().date(), QTime(time.hour(), time.minute()));
    });

    setDateTime(Clock::now());
}

void DateTimePicker::setDateTime(const QDateTime& dateTime)
{
    m_dateTime = dateTime.toUTC();
    showDateTime();
    Q_EMIT dateTimeChanged(m_dateTime);
}

void DateTimePicker::setLocal(const QDate& date, const QTime& time)
{
    const QDateTime local = localDateTime(date, time);
    if (local.isValid())
        setDateTime(local);
    else
        showDateTime();
}

QDateTime DateTimePicker::localDateTime(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time, Qt::LocalTime);
    // Depending on the Qt version, a wall time the clocks skip is either invalid or moved on by
    // the gap's length (02:10 becoming 03:10); either way it does not read back as itself.
    if (local.isValid() && local.date() == date && local.time() == time)
        return local;

    // The first valid time after the gap is the moment the clocks jump: the first instant whose
    // wall time is at or past the wanted one. Wall time only rises within a day either side of
    // a gap, so a halving search over those two days finds the jump.
    const qint64 wanted = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    const auto wallTime = [](qint64 instant) {
        return instant + QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc();
    };
    qint64 before = wanted - 86400; // wall time before the wanted one: no zone is a day ahead
    qint64 after = wanted + 86400;  // wall time past it: no zone is a day behind
    if (!(wallTime(before) < wanted && wallTime(after) >= wanted))
        return {};
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        (wallTime(middle) < wanted ? before : after) = middle;
    }
    return QDateTime::fromSecsSinceEpoch(after, Qt::LocalTime);
}

void DateTimePicker::showDateTime()
{
    const QDateTime local = m_dateTime.toLocalTime();
    const QSignalBlocker calendarBlocker(m_calendar);
    const QSignalBlocker timeBlocker(m_timeEdit);
    m_calendar->setSelectedDate(local.date());
    m_timeEdit->setTime(local.time());
}
