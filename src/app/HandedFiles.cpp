#include "app/HandedFiles.h"

#include <utility>

tHandedFiles::tHandedFiles(tWindow window, QObject* parent) : QObject(parent), window_(std::move(window)) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &tHandedFiles::putToWindow);
}

void tHandedFiles::hand(const QString& path) {
    if (window_.closing())
        return;
    if (refusing_)
        return; // the box on the screen already says that requests are ignored just now
    waiting_ = path;
    // From the event loop, once this burst's other requests have come in too.
    if (!retry_.isActive())
        retry_.start(0);
}

void tHandedFiles::putToWindow() {
    if (waiting_.isEmpty() || window_.closing()) {
        waiting_.clear();
        return;
    }
    if (window_.busy()) {
        waiting_.clear();
        refusing_ = true;
        window_.refuse();
        refusing_ = false;
        return;
    }
    if (window_.modalOpen()) {
        retry_.start(kRetryMs);
        return;
    }
    window_.open(std::exchange(waiting_, QString()));
}
