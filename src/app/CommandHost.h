#pragma once

#include "common/BusyFlag.h"

#include <cstdint>

class QWidget;
class tColorChooser;

// What the client area shows: 2 loading, 3 saving, 4 forming the preview, 5 closing (the big
// "please wait" message, and the window is busy), 6 ready (the viewer).
enum class tWorkMode : std::uint8_t {
    None = 0,
    Loading = 2,
    Saving = 3,
    Forming = 4,
    Closing = 5,
    Ready = 6
};

// What a command may ask of the window it runs in, and nothing more: the commands get this,
// the title document and the program's context, never the window itself or its widgets.
class tCommandHost {
public:
    virtual ~tCommandHost() = default;

    // The busy refusal (Busy set: the refusal is shown); true when the command must stop.
    virtual bool RefuseWhenBusy() = 0;
    virtual tBusyFlag& busyFlag() = 0;
    // The work mode shows at once; modes 2 to 5 hold Busy until another mode is set.
    virtual void SetWorkMode(tWorkMode mode) = 0;
    // The window that owns the command's dialogs.
    virtual QWidget* dialogParent() = 0;

    // The question before unsaved changes are lost (the warning of the given kind), asked only
    // when there are some and warnings are shown (asked says whether it was); true: go on.
    virtual bool AskToDiscardChanges(int warningKind, bool& asked) = 0;

    virtual void SetPictureLoaded(bool value) = 0;
    virtual bool PictureLoaded() const = 0;
    // The title field shows the prompt ("Please enter a value of Title").
    virtual void ShowTitlePrompt() = 0;
    // The title field selected, with the keyboard.
    virtual void FocusTitle() = 0;
    // The preview scrolled to where the title stands: sideways by its alignment, up or down by
    // its place.
    virtual void RevealTitle(bool sideways, bool upOrDown) = 0;

    // The program's one colour dialog, shared by the background and border commands.
    virtual tColorChooser& colorChooser() = 0;
};

// A work mode for as long as an operation runs: Busy is held, and the viewer comes back when
// the operation ends, on every path out.
class tWorkModeScope {
public:
    tWorkModeScope(tCommandHost& host, tWorkMode mode) : host_(host), hold_(host.busyFlag()) {
        host_.SetWorkMode(mode);
    }
    ~tWorkModeScope() { host_.SetWorkMode(tWorkMode::Ready); }
    tWorkModeScope(const tWorkModeScope&) = delete;
    tWorkModeScope& operator=(const tWorkModeScope&) = delete;

private:
    tCommandHost& host_;
    tBusyFlag::Hold hold_;
};
