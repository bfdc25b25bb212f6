#include "Clock.h"

#include <memory>
#include <mutex>

namespace {

// Long lists are read on several threads, and reading a maintenance asks for the time.
std::mutex sourceMutex;
std::shared_ptr<const Clock::Source> source; // null: the system clock

} // namespace

QDateTime Clock::now()
{
    std::shared_ptr<const Source> current;
    {
        const std::lock_guard lock(sourceMutex);
        current = source;
    }
    return current ? (*current)().toUTC() : QDateTime::currentDateTimeUtc();
}

void Clock::setSource(Source newSource)
{
    auto replacement = newSource ? std::make_shared<const Source>(std::move(newSource)) : nullptr;
    const std::lock_guard lock(sourceMutex);
    source = std::move(replacement);
}

void Clock::setFixed(const QDateTime& instant)
{
    setSource([instant] { return instant; });
}

void Clock::reset()
{
    setSource(nullptr);
}
