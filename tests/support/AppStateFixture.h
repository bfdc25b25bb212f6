#pragma once

#include "AppStateManager.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "ReachabilityWatch.h"
#include "RecordingNotificationSink.h"
#include "StatusPageAPI.h"

#include <optional>

// One application state over the loopback fake service, with everything it talks to injected:
// the app as the tests of the state and of its views drive it.
struct AppStateFixture
{
    explicit AppStateFixture(std::optional<QString> key = std::nullopt)
        : keys(std::move(key))
    {
    }

    FakeService fake;
    InMemoryKeyStore keys;
    StatusPageAPI api{fake.origin(), &keys};
    RecordingNotificationSink notifications;
    ReachabilityWatch reachability;
    AppStateManager state{&api, &keys, &notifications, &reachability};
};
