#pragma once

#include <QObject>

class TfrmOrnalis;
class tColorChooser;

// The Border buttons: the border dialog, and the preview brought up to date when it was Set.
class tBorderCommand : public QObject {
    Q_OBJECT
public:
    tBorderCommand(TfrmOrnalis& window, tColorChooser& colors);

    void btnEdgeClick();

private:
    TfrmOrnalis& window_;
    tColorChooser& colors_;
};
