#pragma once

#include "controls/AniCursor.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <optional>
#include <vector>

class QWidget;

// The program's six cursor slots: 1 the 3D arrow, 2 the 3D hand, 3 the animated hourglass,
// 4 and 5 the animated sizers, 6 the animated move arrows. Windows name a slot; a slot whose
// cursor could not be loaded shows the platform's default cursor. Animated slots step through
// their frames on every widget that shows them.
namespace TavoCursor {

enum tSlot {
    crDefault = 0,
    crArrow3D = 1,
    crHand3D = 2,
    crWait3D = 3,
    crSizeNS3D = 4,
    crSizeWE3D = 5,
    crMove3D = 6
};

class CursorSlots : public QObject {
    Q_OBJECT
public:
    explicit CursorSlots(QObject* parent = nullptr);
    ~CursorSlots() override;

    // Fills the slots: the static cursors from the program's resources; each animated one
    // written as "TavoCur.ani" into tempFolder, read back from there, and the file deleted.
    // A cursor that cannot be written or read leaves its slot empty, silently.
    void install(const QString& tempFolder);

    // Empties every slot again: widgets showing a slot go back to the default cursor.
    void restore();

    bool hasCursor(int slot) const;

    // The cursor a slot shows now (its current frame when animated); the default arrow when the
    // slot is empty.
    QCursor cursor(int slot) const;

    // Gives the widget the slot's cursor, and keeps it stepping when the slot is animated.
    void setCursor(QWidget* widget, int slot);

    // The application-wide cursor: every window of the program shows the slot, stepping when
    // animated, whatever the widgets' own cursors, until it is cleared. Setting it while it is
    // set only changes the slot; one clear takes it away.
    void setApplicationCursor(int slot);
    void clearApplicationCursor();
    // The slot shown application-wide, -1 when none.
    int applicationCursor() const { return applicationSlot_; }

    // The program-wide slots, set up by the start-up sequence.
    static CursorSlots* instance();

private:
    struct Slot {
        std::vector<QCursor> frames;
        std::vector<int> sequence;
        std::vector<int> rates; // 1/60 s
        std::size_t step = 0;
        QTimer timer;
    };

    void advance(int slot);
    void refresh(int slot);
    void startStepping(int slot);

    std::array<Slot, 7> slots_;
    std::vector<std::pair<QPointer<QWidget>, int>> widgets_;
    int applicationSlot_ = -1;
};

// Where the animated cursors pass through: a private temporary folder of the user's, made for
// the run (mode 0700), never a fixed name in a shared folder.
QString PrivateTemporaryFolder();

} // namespace TavoCursor
