/*
 * Keeps the program's cursors in numbered slots and shows them on widgets or over the whole
 * application. install fills the slots from embedded resources, and cursor turns a slot's current
 * step into a QCursor, with the plain arrow for an empty slot. setCursor and setApplicationCursor
 * record who shows which slot and start its timer; advance then moves the step on and refresh
 * hands the new picture to those recorded. An animation stops by itself once nobody shows its
 * slot.
 */
#include "controls/TavoCursorSlots.h"

#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QStandardPaths>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace TavoCursor {

namespace {

// The first object constructed; later ones do not replace it, and it is null again once that
// object is destroyed.
CursorSlots* gInstance = nullptr;

QCursor toCursor(const tCursorImage& image) {
    return QCursor(QPixmap::fromImage(image.image), image.hotSpot.x(), image.hotSpot.y());
}

// An empty array stands for a resource that cannot be opened.
QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/cursors/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString PrivateTemporaryFolder() {
    return AppPaths::privateRunFolder(QStringLiteral("ornalis-cursors"));
}

CursorSlots::CursorSlots(QObject* parent) : QObject(parent) {
    if (!gInstance)
        gInstance = this;
    for (int slot = 0; slot < int(slots_.size()); ++slot) {
        // Single shot, because steps can differ in length: advance starts the timer again with the
        // next step's time.
        slots_[std::size_t(slot)].timer.setSingleShot(true);
        connect(&slots_[std::size_t(slot)].timer, &QTimer::timeout, this, [this, slot] { advance(slot); });
    }
}

CursorSlots::~CursorSlots() {
    // Otherwise the override cursor would outlive the object that animates it.
    clearApplicationCursor();
    if (gInstance == this)
        gInstance = nullptr;
}

CursorSlots* CursorSlots::instance() {
    return gInstance;
}

// With an empty folder name the still cursors are installed but the animated ones are skipped,
// since those pass through a file. Slots that cannot be filled are left as they were.
void CursorSlots::install(const QString& tempFolder) {
    const auto setStatic = [&](int slot, const char* name) {
        if (const auto image = ReadCursorFile(resource(QString::fromLatin1(name)))) {
            slots_[std::size_t(slot)].frames = {toCursor(*image)};
            slots_[std::size_t(slot)].sequence = {0};
        }
    };
    setStatic(crArrow3D, "CUR3DARROW.cur");
    setStatic(crHand3D, "CUR3DHAND.cur");

    const QString path = tempFolder.isEmpty() ? QString() : tempFolder + QStringLiteral("/TavoCur.ani");
    const std::pair<int, const char*> animated[] = {{crWait3D, "wait.ani"},
                                                    {crMove3D, "move.ani"},
                                                    {crSizeNS3D, "sizens.ani"},
                                                    {crSizeWE3D, "sizewe.ani"}};
    for (const auto& [slot, name] : animated) {
        const QByteArray block = resource(QString::fromLatin1(name));
        QFile file(path);
        const bool written = !path.isEmpty() && !block.isEmpty() && file.open(QIODevice::WriteOnly) &&
                             file.write(block) == block.size();
        // Closing flushes the buffered write, so that the reading below sees the whole file.
        file.close();
        if (!written)
            continue; // the slot keeps the default cursor
        QByteArray back;
        if (file.open(QIODevice::ReadOnly))
            back = file.readAll();
        file.close();
        const auto cursor = ReadAniCursor(back);
        if (!cursor)
            continue;
        Slot& s = slots_[std::size_t(slot)];
        s.frames.clear();
        for (const tCursorImage& frame : cursor->frames)
            s.frames.push_back(toCursor(frame));
        s.sequence = cursor->sequence;
        s.rates = cursor->rates;
        // The old step belonged to the sequence just replaced.
        s.step = 0;
    }
    // All four animations use this one file in turn, so it is removed after the last.
    if (!path.isEmpty())
        QFile::remove(path);
    for (int slot = 0; slot < int(slots_.size()); ++slot)
        refresh(slot);
}

// Widgets stay recorded: they get the arrow now, and a later install dresses them again through
// refresh.
void CursorSlots::restore() {
    for (Slot& s : slots_) {
        s.timer.stop();
        s.frames.clear();
        s.sequence.clear();
        s.rates.clear();
        s.step = 0;
    }
    for (int slot = 0; slot < int(slots_.size()); ++slot)
        refresh(slot);
}

// Slot 0 counts as having no cursor, like any number out of range.
bool CursorSlots::hasCursor(int slot) const {
    return slot > 0 && slot < int(slots_.size()) && !slots_[std::size_t(slot)].frames.empty();
}

QCursor CursorSlots::cursor(int slot) const {
    if (!hasCursor(slot))
        return QCursor(Qt::ArrowCursor);
    const Slot& s = slots_[std::size_t(slot)];
    // The step picks an entry of the sequence and that entry picks the frame: with the sequence 0,
    // 1, 0, step 2 shows frame 0. A slot with frames needs a sequence that is not empty, as its
    // length is the divisor.
    return s.frames[std::size_t(s.sequence[s.step % s.sequence.size()])];
}

void CursorSlots::setCursor(QWidget* widget, int slot) {
    if (!widget)
        return;
    // One entry per widget: a second call changes its slot instead of adding another.
    auto it = std::find_if(widgets_.begin(), widgets_.end(),
                           [&](const auto& entry) { return entry.first == widget; });
    if (it == widgets_.end())
        widgets_.emplace_back(widget, slot);
    else
        it->second = slot;
    widget->setCursor(cursor(slot));
    startStepping(slot);
}

void CursorSlots::setApplicationCursor(int slot) {
    // A negative applicationSlot_ means no override is set. Only the first call pushes one and
    // later calls change it, so a single restore in clearApplicationCursor takes it off again.
    if (applicationSlot_ < 0)
        QGuiApplication::setOverrideCursor(cursor(slot));
    else
        QGuiApplication::changeOverrideCursor(cursor(slot));
    applicationSlot_ = slot;
    startStepping(slot);
}

void CursorSlots::clearApplicationCursor() {
    if (applicationSlot_ < 0)
        return;
    applicationSlot_ = -1;
    QGuiApplication::restoreOverrideCursor();
}

void CursorSlots::startStepping(int slot) {
    if (!hasCursor(slot))
        return;
    Slot& s = slots_[std::size_t(slot)];
    // A running timer is left alone, so another widget joining the slot does not delay the
    // animation.
    if (s.sequence.size() > 1 && !s.timer.isActive())
        s.timer.start(s.rates.front() * 1000 / 60);
}

void CursorSlots::advance(int slot) {
    Slot& s = slots_[std::size_t(slot)];
    if (s.sequence.size() < 2)
        return;
    s.step = (s.step + 1) % s.sequence.size();
    refresh(slot);
    // Only while some widget, or the whole application, shows the slot does it keep stepping.
    const bool shown = slot == applicationSlot_ ||
                       std::any_of(widgets_.begin(), widgets_.end(),
                                   [&](const auto& entry) { return entry.first && entry.second == slot; });
    // Rates are in sixtieths of a second: 6 gives 100 ms, and 5 gives 83 after rounding down.
    if (shown)
        s.timer.start(s.rates[s.step] * 1000 / 60);
}

void CursorSlots::refresh(int slot) {
    // Entries whose widget is gone are dropped first, as the loop below uses the pointers
    // unchecked.
    widgets_.erase(
        std::remove_if(widgets_.begin(), widgets_.end(), [](const auto& entry) { return !entry.first; }),
        widgets_.end());
    const QCursor now = cursor(slot);
    for (const auto& [widget, shown] : widgets_)
        if (shown == slot)
            widget->setCursor(now);
    if (slot == applicationSlot_)
        QGuiApplication::changeOverrideCursor(now);
}

} // namespace TavoCursor
