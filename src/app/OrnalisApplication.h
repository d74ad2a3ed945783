#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The application object. An exception that escapes any event handler ends up in the
// installed handler (the error log) instead of ending the program; the event loop goes on.
class OrnalisApplication : public QApplication {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(const std::exception_ptr&)>;

    OrnalisApplication(int& argc, char** argv);

    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorHandler errorHandler_;
};
