// Feeds arbitrary bytes to the client's reading of one kind of answer, chosen at build time by
// FUZZ_ANSWER. A decoding error is the expected outcome for most inputs; anything else that
// escapes, a crash or a sanitizer report is a finding.
#include "FuzzSupport.h"

#include "Component.h"
#include "ComponentGroup.h"
#include "ComponentGroupsResponse.h"
#include "ComponentMonitorsResponse.h"
#include "ComponentsResponse.h"
#include "EmptyResponse.h"
#include "Incident.h"
#include "IncidentStatesEnvelope.h"
#include "Maintenance.h"
#include "Monitor.h"
#include "MonitorMetricsResponse.h"
#include "MonitorWithMetrics.h"
#include "OnCallStatus.h"
#include "ResponseDecoder.h"
#include "StatusPage.h"
#include "StatusPagesStatusEnvelope.h"

#include <QByteArray>

namespace {

// Pastes the name onto FUZZ_ANSWER_ and compares that number with the build's FUZZ_ANSWER. For
// example, FUZZ_ANSWER=8 selects monitor_metrics. An undefined FUZZ_ANSWER counts as 0 in #if,
// matches nothing and reaches the #error.
#define FUZZ_ANSWER_IS(name) (FUZZ_ANSWER == FUZZ_ANSWER_##name)
// The numbers only need to differ from one another. These are macros, so the enclosing namespace
// does not scope them.
#define FUZZ_ANSWER_status_pages 1
#define FUZZ_ANSWER_status_summary 2
#define FUZZ_ANSWER_incidents 3
#define FUZZ_ANSWER_incident 4
#define FUZZ_ANSWER_incident_states 5
#define FUZZ_ANSWER_maintenances 6
#define FUZZ_ANSWER_monitors 7
#define FUZZ_ANSWER_monitor_metrics 8
#define FUZZ_ANSWER_monitors_with_metrics 9
#define FUZZ_ANSWER_components 10
#define FUZZ_ANSWER_component_groups 11
#define FUZZ_ANSWER_component 12
#define FUZZ_ANSWER_empty 13
#define FUZZ_ANSWER_on_call 14
#define FUZZ_ANSWER_component_monitors 15

// The decoded value is thrown away. Only what escapes, or a crash, matters to the fuzzer.
void readAnswer(const QByteArray& body)
{
#if FUZZ_ANSWER_IS(status_pages)
    ResponseDecoder::decode<QList<StatusPage>>(body);
#elif FUZZ_ANSWER_IS(status_summary)
    ResponseDecoder::decode<StatusPagesStatusEnvelope>(body);
#elif FUZZ_ANSWER_IS(incidents)
    ResponseDecoder::decode<QList<Incident>>(body);
#elif FUZZ_ANSWER_IS(incident)
    ResponseDecoder::decode<Incident>(body);
#elif FUZZ_ANSWER_IS(incident_states)
    ResponseDecoder::decode<IncidentStatesEnvelope>(body);
#elif FUZZ_ANSWER_IS(maintenances)
    ResponseDecoder::decode<QList<Maintenance>>(body);
#elif FUZZ_ANSWER_IS(monitors)
    ResponseDecoder::decode<QList<Monitor>>(body);
#elif FUZZ_ANSWER_IS(monitor_metrics)
    ResponseDecoder::decode<MonitorMetricsResponse>(body);
#elif FUZZ_ANSWER_IS(monitors_with_metrics)
    ResponseDecoder::decode<QList<MonitorWithMetrics>>(body);
#elif FUZZ_ANSWER_IS(components)
    // The member pointer names the wrapper response's field that holds the list, so
    // decodeListInThreeShapes can also read the list from inside ComponentsResponse.
    ResponseDecoder::decodeListInThreeShapes<Component>(body, &ComponentsResponse::components);
#elif FUZZ_ANSWER_IS(component_groups)
    ResponseDecoder::decodeListInThreeShapes<ComponentGroup>(body, &ComponentGroupsResponse::componentGroups);
#elif FUZZ_ANSWER_IS(component)
    ResponseDecoder::decode<Component>(body);
#elif FUZZ_ANSWER_IS(empty)
    ResponseDecoder::decode<EmptyResponse>(body);
#elif FUZZ_ANSWER_IS(on_call)
    ResponseDecoder::decode<OnCallStatus>(body);
#elif FUZZ_ANSWER_IS(component_monitors)
    // The body is parsed first and the parse result is handed to decodeJson, so both steps see the
    // raw bytes' outcome.
    decodeJson<ComponentMonitorsResponse>(ResponseDecoder::parse(body));
#else
#error "FUZZ_ANSWER names no known answer"
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromRawData copies nothing. body points into the fuzzer's buffer, and nothing read from it
    // may outlive this call.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // size sets the time budget in the fuzzing build.
    FuzzSupport::runExpectingOnlyDecodingErrors(size, [&] { readAnswer(body); });
    // Findings abort inside runExpectingOnlyDecodingErrors, so reaching this return means the
    // input passed.
    return 0;
}
