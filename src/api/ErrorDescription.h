#pragma once

#include <QString>

#include <exception>

// The user-facing text of any error a client operation can throw, so every view shows errors
// the same way: the client's own errors, the network layer's, the decoder's, anything else.
QString errorDescription(std::exception_ptr error);
