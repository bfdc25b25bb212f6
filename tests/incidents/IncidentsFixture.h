#pragma once

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "StatusPageAPI.h"

#include <QByteArray>

// A client with a key on a fresh fake service whose account holds one page's incidents: the
// smallest world the Incidents tab and the incident screen work in.
struct IncidentsFixture
{
    // Single quotes stand for double quotes, to keep the JSON readable.
    static QByteArray json(const char* text) { return QByteArray(text).replace('\'', '"'); }

    IncidentsFixture()
    {
        fake.setAccount(json("{'pages': [{'id': 'p1', 'name': 'Checkout'}],"
                             " 'incidents': ["
                             "  {'id': 'i1', 'title': 'Payments failing', 'status_page_id': 'p1',"
                             "   'created_at': '2025-03-01T10:00:00Z', 'severity_name': 'critical',"
                             "   'message': 'We are **looking** into it.'},"
                             "  {'id': 'i2', 'title': 'Slow search', 'status_page_id': 'p1',"
                             "   'created_at': '2025-03-01T09:00:00Z', 'incident_state_id': '4',"
                             "   'ended_at': '2025-03-01T11:05:00Z'},"
                             "  {'id': 'x1', 'title': 'Other page', 'status_page_id': 'p2',"
                             "   'created_at': '2025-03-01T08:00:00Z'}]}")
                            .constData());
    }

    FakeService fake;
    InMemoryKeyStore keys{QStringLiteral("sk-test")};
    StatusPageAPI api{fake.origin(), &keys};
};
