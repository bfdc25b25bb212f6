#include "Clock.h"

namespace {

Clock::Source& currentSource()
{
    static Clock::Source source;
    return source;
}

} // namespace

QDateTime Clock::now()
{
    const Source& source = currentSource();
    return source ? source().toUTC() : QDateTime::currentDateTimeUtc();
}

void Clock::setSource(Source source)
{
    currentSource() = std::move(source);
}

void Clock::setFixed(const QDateTime& instant)
{
    setSource([instant] { return instant; });
}

void Clock::reset()
{
    currentSource() = nullptr;
}
