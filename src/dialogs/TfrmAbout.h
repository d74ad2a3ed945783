#pragma once

#include "controls/TavoFramelessDialog.h"
#include "dialogs/AboutMotion.h"

class MessageService;
class QLabel;
class TRxLabel;
class TTavoBitBtn;
class TTavoRxLabel;

// The About window: the program's name and version, the copyright with a link to the web page,
// the mail link, and a line each on the system, the processor and the terms of use. Its texts
// are English in either language. It enters the screen along one of ten animations and leaves
// it by another.
class TfrmAbout : public TavoFramelessDialog {
    Q_OBJECT
public:
    // variant: the entrance (0 to 9); cpuMHz: the clock measured before the window was made.
    TfrmAbout(const QString& version, const QString& years, MessageService& messages, int variant,
              double cpuMHz, QWidget* parent = nullptr);

    int variant() const { return variant_; }
    const TavoAbout::tAboutFrame& frame() const { return frame_; }
    // True while an entrance or the exit is being played.
    bool animating() const { return animating_; }

    QLabel* imgIcon() const { return imgIcon_; }
    TRxLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    TRxLabel* lblVM() const { return lblVM_; }
    QWidget* pnlCopyright() const { return pnlCopyright_; }
    QLabel* lblDisp() const { return lblDisp_; }
    TTavoRxLabel* lblCopyright() const { return lblCopyright_; }
    TTavoRxLabel* lblTelephone() const { return lblTelephone_; }
    QLabel* lblWindows() const { return lblWindows_; }
    QLabel* lblInfo() const { return lblInfo_; }
    QLabel* lblLicense() const { return lblLicense_; }
    TTavoBitBtn* btnClose() const { return btnClose_; }

    // Plays the exit, then closes with the result.
    void done(int result) override;

    // The pause after each step of the animations, 50 ms as designed; tests make it shorter.
    static void setStepPauseMs(unsigned milliseconds);
    // The entrance ShowAboutWindow uses: 0 to 9, or -1 to take it from the clock.
    static void setVariantOverride(int variant);

    static constexpr int kClientWidth = 456;
    static constexpr int kClientHeight = 179;
    static constexpr int kEdge = 2;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGui();
    void placeVersion();
    void onActivated();
    void centreCopyright();
    // Plays the geometries one after the other; an entrance stops when the window is closing.
    void play(const std::vector<QRect>& steps, bool stopOnClose);

    MessageService& messages_;
    int variant_;
    TavoAbout::tAboutFrame frame_;
    bool animating_ = false;
    bool closing_ = false;

    QWidget* pnlGeneralPanel_ = nullptr;
    QLabel* imgIcon_ = nullptr;
    TRxLabel* lblTitle_ = nullptr;
    QWidget* pnlVersion_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    TRxLabel* lblVM_ = nullptr;
    QWidget* pnlCopyright_ = nullptr;
    QLabel* lblDisp_ = nullptr;
    TTavoRxLabel* lblCopyright_ = nullptr;
    QLabel* lblEnd_ = nullptr;
    TTavoRxLabel* lblTelephone_ = nullptr;
    QLabel* lblWindows_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLabel* lblLicense_ = nullptr;
    TTavoBitBtn* btnClose_ = nullptr;
};

namespace TavoAbout {

// The web page behind the copyright line and the address behind the contact line.
QString WebPage();
QString MailAddress();

// The caption: " About for «name» ..." with the executable's file name less its extension.
QString AboutCaption(const QString& executablePath);

// Plays the sound, measures the clock (the other windows keep painting meanwhile), then shows
// the About window modally; the boxes of links that cannot be opened go to messages.
void ShowAboutWindow(const QString& version, const QString& years, MessageService& messages);

} // namespace TavoAbout
