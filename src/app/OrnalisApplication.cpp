#include "app/OrnalisApplication.h"

#include <QFont>
#include <QIcon>

#include <cstdio>

OrnalisApplication::OrnalisApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The windows' small bitmap face has no counterpart here, and fontconfig would fall back on
    // a much wider face, clipping captions; the metric-compatible sans keeps the designed widths.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")});

    // The program's icon at every size it was drawn (tools/make_icon), before any window exists:
    // each window, caption bar and the splash take it from here.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/ornalis-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

bool OrnalisApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (errorHandler_) {
            try {
                errorHandler_(error);
            } catch (...) {
                // The handler itself failed (no log, no box): the program still goes on.
                std::fputs("ornalis: the error handler failed\n", stderr);
            }
        } else {
            // Before the handler is installed errors are not logged, only reported.
            std::fputs("ornalis: unhandled error during start-up\n", stderr);
        }
    }
    return false;
}
