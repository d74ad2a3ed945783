#pragma once

#include "picture/road/TitleComposition.h"
#include "title/TitleLayout.h"

#include <QImage>

#include <QObject>
#include <QString>

#include <cstdint>

struct tTitleFont;

// What the user is making: the picture with its source file and date, the title, the title's
// look, the layout they give and whether it changed since it was opened or saved. The preview
// shows it, Save writes it, and the commands change it; it lays itself out again when any of
// them changes and tells its views what to draw again.
//
// The look is the document's own: it starts as the settings file's, and a command changes it
// when the change is to be seen (for most, once the settings file has taken it). The menus'
// marks show it.
class tTitleDocument : public QObject {
    Q_OBJECT
public:
    explicit tTitleDocument(const tTitleSettings& look, QObject* parent = nullptr);

    // -- the picture ---------------------------------------------------------------------------
    // An RGB888 picture read from path, whose file date (DOS packed) was age, -1 when unknown:
    // laid out, and unchanged.
    void setPicture(QImage picture, const QString& path, std::int64_t age);
    // The picture goes (the window keeps nothing of it while it closes).
    void emptyPicture();
    const QImage& picture() const { return picture_; }
    const QString& sourcePath() const { return sourcePath_; }
    std::int64_t sourceFileAge() const { return sourceFileAge_; }
    // Where the picture came from, without the picture (the path shown before it is read).
    void setSource(const QString& path, std::int64_t age);
    // The picture shown is the source's (not the one before it, while another is read).
    bool showsSource() const { return !picture_.isNull() && pictureSource_ == sourcePath_; }

    // -- the title and its look ---------------------------------------------------------------
    const QString& title() const { return title_; }
    // Typing changes the text only: the strip keeps its height and place. An edit.
    void setTitle(const QString& title);

    const tTitleSettings& look() const { return look_; }
    QFont font() const { return TitleFont(look_); }

    // Each change of the look is an edit and shows at once: what stays inside the strip
    // (alignment, background) redraws the strip, the rest lays the document out again.
    void setAlignment(std::int32_t alignment);
    void setBackground(tColor color);
    void setLocation(std::uint8_t location);
    void setTitleFont(const tTitleFont& font);
    void setBorder(std::int32_t size, tColor color);
    // Everything back to the first start's look, border included (in memory).
    void resetLook();

    // -- changed since opened or saved --------------------------------------------------------
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // -- the layout and the composition ------------------------------------------------------
    // Lays border, picture and strip out again for the current look and title.
    void layOut();
    const tTitleLayout& layout() const { return composition_.layout; }
    // What the preview shows and Save writes: the layout with its strip drawn and the border's
    // colour, as of the last change.
    const TavoUnitGraphics::tTitleComposition& composition() const { return composition_; }

signals:
    // The source path changed (a picture is being read, or one was read).
    void sourceChanged();
    // The strip needs drawing again (text, alignment, colours).
    void stripChanged();
    // Sizes and places changed, or the picture did: everything is drawn again.
    void layoutChanged();
    // The look changed (the menus mark its alignment and place).
    void lookChanged();

private:
    void placeTitle();
    void drawStrip();
    // A change of the look: the strip redrawn, or everything laid out.
    void restyle();
    void reshape();

    tTitleSettings look_;
    QImage picture_;
    QString sourcePath_;
    QString pictureSource_; // the path picture_ was read from
    std::int64_t sourceFileAge_ = -1;
    QString title_;
    bool modified_ = false;
    TavoUnitGraphics::tTitleComposition composition_;
};
