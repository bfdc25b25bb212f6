#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Runs a client coroutine to completion in the test's event loop and hands back its value, or
// rethrows its exception. (QCoro::waitFor hangs when the task throws.)
namespace TaskRunner {

template<typename T>
struct Outcome
{
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

template<typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Thrown when the task is still running after `timeout`.
struct Unfinished : std::runtime_error
{
    Unfinished() : std::runtime_error("the task did not finish in time") {}
};

} // namespace TaskRunner

template<typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto outcome = std::make_shared<TaskRunner::Outcome<T>>();
    TaskRunner::capture(std::move(task), outcome);
    if (!QTest::qWaitFor([&] { return outcome->done; }, int(timeout.count())))
        throw TaskRunner::Unfinished();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// Runs the task and returns the exception it ended with (null when it succeeded).
template<typename T>
std::exception_ptr runTaskForError(QCoro::Task<T> task,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    try {
        runTask(std::move(task), timeout);
    } catch (const TaskRunner::Unfinished &) {
        throw;
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Runs the task and returns the error of type E it threw; fails with std::logic_error when it
// succeeded or threw something else.
template<typename E, typename T>
E runTaskExpecting(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const std::exception_ptr error = runTaskForError(std::move(task), timeout);
    if (!error)
        throw std::logic_error("the task succeeded; an error was expected");
    try {
        std::rethrow_exception(error);
    } catch (const E &expected) {
        return expected;
    } catch (...) {
        throw std::logic_error("the task threw an error of another type");
    }
}
