#pragma once

#include "title/TitleChoosers.h"

#include <QDialog>
#include <QFontDatabase>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The title's font dialog: face, style and size as edit lines over lists, strike-out, underline
// and colour, a sample and the script. Qt's QFontDialog has no colour, hence our own.
class TFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* parent = nullptr);

    void setTitleFont(const tTitleFont& font);
    tTitleFont titleFont() const;

    // The script the dialog starts on when the face offers it.
    void setWritingSystem(QFontDatabase::WritingSystem system);
    QFontDatabase::WritingSystem writingSystem() const;

    // The largest size the size line takes, in points.
    static constexpr int MaxSize = 1638;

    // Refuses a face or size that cannot be used: a face that is neither the one the dialog was
    // given nor installed (nor the start of the face the list shows), a size that is no whole
    // number from 1 to MaxSize.
    void accept() override;

signals:
    // Once the dialog is on the screen and its event loop runs.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGui();
    void applyLanguage();
    void fillColors();
    void setCustomColor(tColor color);
    void pickCustomColor();
    void colorChanged(int index);
    void faceEdited(const QString& text);
    void facePicked();
    void sizeEdited(const QString& text);
    void sizePicked();
    void stylePicked();
    void selectFamily(const QString& family);
    void fillScripts();
    void updateSample();
    void refuse(QLineEdit* edit);

    std::optional<QString> chosenFace() const;
    std::int32_t pointSize() const;
    QString installedFamily(const QString& name) const;
    QString currentFamily() const;

    tTitleFont given_;
    QFontDatabase::WritingSystem wantedScript_ = QFontDatabase::Latin;
    int lastColorIndex_ = 0;
    bool syncing_ = false;

    QLabel* lblFace_ = nullptr;
    QLineEdit* edtFace_ = nullptr;
    QListWidget* lstFace_ = nullptr;
    QLabel* lblStyle_ = nullptr;
    QLineEdit* edtStyle_ = nullptr;
    QListWidget* lstStyle_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QLineEdit* edtSize_ = nullptr;
    QListWidget* lstSize_ = nullptr;
    QGroupBox* grpEffects_ = nullptr;
    QCheckBox* chkStrikeout_ = nullptr;
    QCheckBox* chkUnderline_ = nullptr;
    QLabel* lblColor_ = nullptr;
    QComboBox* cmbColor_ = nullptr;
    QGroupBox* grpSample_ = nullptr;
    QLabel* lblSample_ = nullptr;
    QLabel* lblScript_ = nullptr;
    QComboBox* cmbScript_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* btnSet_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

// The font chooser of the title commands: a font dialog for each use. The script confirmed last
// is offered again for the rest of the run; it is never stored.
class tFontDialogChooser : public tFontChooser {
public:
    std::optional<tTitleFont> ChooseFont(const tTitleFont& current, QWidget* parent) override;

    // Called with each dialog once it is shown, to answer it without a user.
    void setDialogHook(std::function<void(TFontDialog&)> hook);

private:
    std::optional<QFontDatabase::WritingSystem> script_;
    std::function<void(TFontDialog&)> hook_;
};
