#pragma once

#include "JsonDecoder.h"
#include "IncidentState.h"

#include <QList>

// The answer of the incident-states operation ("incident_states").
struct IncidentStatesEnvelope
{
    QList<IncidentState> incidentStates;
};

template <>
struct JsonDecoder<IncidentStatesEnvelope>
{
    static IncidentStatesEnvelope decode(const JsonValue& value, const CodingPath& path);
};
