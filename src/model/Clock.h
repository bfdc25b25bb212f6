#pragma once

#include <QDateTime>

#include <functional>

// The app's one source of "now" for rules that depend on it (a maintenance's status while it is
// read, relative times, staleness). Tests fix it; production reads the system clock.
// Any thread may read it (records are read on several threads); a source set by a test must be
// safe to call from any thread too.
class Clock
{
public:
    using Source = std::function<QDateTime()>;

    // The current instant in UTC.
    static QDateTime now();

    // Replaces the source until reset(); an empty source restores the system clock.
    static void setSource(Source source);
    static void setFixed(const QDateTime& instant);
    static void reset();

    // Fixes the clock for the lifetime of the object, then restores the system clock.
    class Fixed
    {
    public:
        explicit Fixed(const QDateTime& instant) { Clock::setFixed(instant); }
        ~Fixed() { Clock::reset(); }
        Fixed(const Fixed&) = delete;
        Fixed& operator=(const Fixed&) = delete;
    };
};
