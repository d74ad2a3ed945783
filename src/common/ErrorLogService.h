#pragma once

#include <exception>

// Where an error that no command handled goes: one log line, then an error box. The program
// installs its handler; windows of every folder reach it through this interface.
class ErrorLogService {
public:
    virtual ~ErrorLogService() = default;
    virtual void LogException(const std::exception_ptr& error) = 0;
};

// Runs a command's body so that no exception leaves it: Qt leaves an exception thrown through
// a slot undefined, so every command entry catches here and hands the error to the log.
template <class Body>
void RunGuarded(ErrorLogService& log, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        log.LogException(std::current_exception());
    }
}
