#pragma once

#include <QObject>

class TfrmOrnalis;

// The Border buttons: the border dialog, and the preview brought up to date when it was Set.
class tBorderCommand : public QObject {
    Q_OBJECT
public:
    explicit tBorderCommand(TfrmOrnalis& window);

    void btnEdgeClick();

private:
    TfrmOrnalis& window_;
};
