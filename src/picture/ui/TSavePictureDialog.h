#pragma once

#include <QFileDialog>

#include <cstdint>
#include <functional>

// The save dialog for pictures: Qt's own file dialog with the four picture types, a preview,
// and the overwrite question asked about the file that will really be written (the chosen name
// with the type's extension), not about the name as typed.
class TSavePictureDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TSavePictureDialog(QWidget* parent = nullptr);

    // The chosen type, 1 GIF, 2 JPEG, 3 BMP, 4 PNG.
    std::uint8_t filterIndex() const;
    void setFilterIndex(std::uint8_t index);

    // The chosen name with the extension of the chosen type; empty when nothing is chosen.
    QString chosenTarget() const;

    // The name the dialog offers next time; an empty one clears the name field.
    void offerName(const QString& path);

    // Asked when the target exists; true replaces it. Tests answer it themselves.
    std::function<bool(const QString& target)> askReplace;
    // Whether the user agreed to replace the accepted target; false when it did not exist then,
    // so a file written there since is not replaced without the question.
    bool replaceAgreed() const { return replaceAgreed_; }

signals:
    void shown();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void useTypeSuffix();
    // The one file named in the dialog, as the user typed it; empty when none or several.
    QString typedFile() const;

    bool replaceAgreed_ = false;
};
