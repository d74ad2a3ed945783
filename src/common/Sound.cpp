/*
 * Plays the program's own sounds from its resources through Qt, and the desktop theme's event
 * sounds through libcanberra. The two paths are separate; each keeps one long-lived object, made
 * on first use.
 */
#include "common/Sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <canberra.h>

#include <memory>

namespace TavoUnit {

namespace {

struct CanberraContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using CanberraContext = std::unique_ptr<ca_context, CanberraContextDeleter>;

// The static is set up once, so a failed creation is remembered as null and not tried again.
ca_context* canberra() {
    static const CanberraContext context = [] {
        ca_context* raw = nullptr;
        if (ca_context_create(&raw) != CA_SUCCESS)
            return CanberraContext();
        ca_context_change_props(raw, CA_PROP_APPLICATION_NAME, "Ornalis", nullptr);
        return CanberraContext(raw);
    }();
    return context.get();
}

} // namespace

bool PlayResourceSound(const QString& name) {
    // Resource names are case-sensitive, so the name is raised to capitals: "TavoAbout" looks for
    // ":/sounds/TAVOABOUT.wav".
    const QString resource = QStringLiteral(":/sounds/%1.wav").arg(name.toUpper());
    if (name.isEmpty() || !QFile::exists(resource) || !QCoreApplication::instance())
        return false;
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;

    // One player for the whole run, owned by the application: a new sound replaces the old one.
    static QPointer<QSoundEffect> player;
    // The QPointer turns null when the application deletes its child, so a dead player is never
    // used.
    if (!player)
        player = new QSoundEffect(QCoreApplication::instance());
    player->stop();
    // The player takes a URL, not a resource path: "qrc" before ":/sounds/" gives "qrc:/sounds/".
    player->setSource(QUrl(QStringLiteral("qrc") + resource));
    player->play();
    // Loading may still be under way here, so true means only that no error is known yet.
    return player->status() != QSoundEffect::Error;
}

// Kind 0 and anything above 5 fall to the plain bell.
const char* BeepEventId(std::uint8_t kind) {
    switch (kind) {
    case 1:
        return "dialog-information";
    case 2:
        return "dialog-warning";
    case 3:
        return "dialog-error";
    case 4:
        return "dialog-question";
    case 5:
        return "bell-window-system";
    default:
        return "bell";
    }
}

void BeepKind(std::uint8_t kind) {
    // The closing nullptr ends the variable list of properties, and libcanberra needs it.
    if (ca_context* context = canberra())
        ca_context_play(context, 0, CA_PROP_EVENT_ID, BeepEventId(kind), nullptr);
}

} // namespace TavoUnit
