#pragma once

// How a typed API key fared against the service; the settings sheet turns each into a message.
enum class APIKeyValidationResult {
    valid,
    unauthorized,
    offline,
    timedOut,
    serverError,
    unknown,
};
