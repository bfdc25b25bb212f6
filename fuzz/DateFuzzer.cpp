// The service's date text: arbitrary bytes read as UTF-8 and parsed. Every input either parses
// to a valid instant that prints back as a date, or is refused.
#include "FuzzSupport.h"

#include "ServiceDate.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSupport::runExpectingOnlyDecodingErrors(size, [&] {
        const std::optional<QDateTime> parsed = parseServiceDate(text);
        if (parsed && (!parsed->isValid() || parsed->timeSpec() != Qt::UTC)) {
            std::fprintf(stderr, "fuzz: a date parsed into an invalid or non-UTC instant\n");
            std::abort();
        }
        if (parsed)
            encodeServiceDate(*parsed);
    });
    return 0;
}
