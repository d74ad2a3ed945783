#pragma once

#include "title/ui/TfrmBorder.h"

#include <QObject>

#include <functional>
#include <optional>

class tCommandHost;
class tTitleDocument;
struct tProgramContext;

// The Border buttons: the border dialog, then the border it hands back stored in the settings
// file and, once stored, shown in the preview.
class tBorderCommand : public QObject {
    Q_OBJECT
public:
    tBorderCommand(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                   QObject* parent = nullptr);
    void btnEdgeClick();
    // The border dialog; tests put their own here. Nothing: the dialog was left without Set.
    using tBorderDialog = std::function<std::optional<tBorderChoice>()>;
    void setBorderDialog(tBorderDialog dialog) { dialog_ = std::move(dialog); }

private:
    tCommandHost& host_;
    tTitleDocument& document_;
    tProgramContext& context_;
    tBorderDialog dialog_;
};
