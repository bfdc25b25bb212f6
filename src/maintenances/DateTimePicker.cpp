#include "DateTimePicker.h"

#include "Clock.h"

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
    // A time the clocks skip when summer time begins does not exist; take the first one after
    // the gap instead of an invalid instant.
    QDateTime local(date, time, Qt::LocalTime);
    for (int step = 1; !local.isValid() && step <= 8; ++step)
        local = QDateTime(date, time.addSecs(step * 15 * 60), Qt::LocalTime);
    if (local.isValid())
        setDateTime(local);
    else
        showDateTime();
}

void DateTimePicker::showDateTime()
{
    const QDateTime local = m_dateTime.toLocalTime();
    const QSignalBlocker calendarBlocker(m_calendar);
    const QSignalBlocker timeBlocker(m_timeEdit);
    m_calendar->setSelectedDate(local.date());
    m_timeEdit->setTime(local.time());
}
