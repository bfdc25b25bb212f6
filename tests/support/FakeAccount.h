#pragma once

#include "FakeService.h"

#include <QJsonObject>

// How the fake service answers from a stated account (see FakeService::setAccount). Runs on the
// server's thread under the fake's lock; DELETE removes the record from `account`.
class FakeAccount
{
public:
    static FakeService::Reply answer(QJsonObject &account, const FakeService::Request &request);
};
