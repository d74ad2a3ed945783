#pragma once

#include "common/Shell.h"

#include <QList>
#include <QString>
#include <QUrl>

// Receives what the program hands to the desktop for one URL scheme, instead of the desktop:
// put in the desktop opener's place while it lives; links of other schemes go on to the opener
// it replaced (the tests' own refuses everything, as a desktop without a browser would).
class UrlCatcher {
public:
    explicit UrlCatcher(const char* scheme) : scheme_(QString::fromLatin1(scheme)) {
        previous_ = TavoUnit::SetDesktopOpener([this](const QUrl& url) {
            if (url.scheme() != scheme_)
                return previous_(url);
            opened.append(url);
            return true;
        });
    }
    ~UrlCatcher() { TavoUnit::SetDesktopOpener(previous_); }
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;

    QList<QUrl> opened;

private:
    QString scheme_;
    TavoUnit::tDesktopOpener previous_;
};
