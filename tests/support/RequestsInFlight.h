#pragma once

#include "StatusPageAPI.h"

#include <QNetworkReply>

#include <algorithm>

// The requests a client has sent that have not ended yet (answered, failed or aborted): what a
// test sees of a request that should have been cancelled.
inline int requestsInFlight(const StatusPageAPI &client)
{
    const QList<QNetworkReply *> replies = client.findChildren<QNetworkReply *>();
    return int(std::count_if(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) {
        return reply->isRunning();
    }));
}
