#pragma once

#include "app/ProgramContext.h"

#include <QWidget>

#include <cstdint>

class QLabel;

// The main window.
class TfrmOrnalis : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrnalis(tProgramContext& context, QWidget* parent = nullptr);

    void ApplyLanguage();

    bool Busy() const { return busy_; }
    bool Modified() const { return modified_; }
    bool PictureLoaded() const { return pictureLoaded_; }

private:
    void FormCreate();
    void InitMainWindow();

    tProgramContext& context_;

    bool busy_ = false;
    bool modified_ = false;
    bool pictureLoaded_ = false;
    std::uint8_t workMode_ = 0;

    QLabel* lblViewer_ = nullptr;
};
