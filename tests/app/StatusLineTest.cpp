// The status line on its own: it follows a document, with no window round it.
#include "app/StatusLine.h"
#include "picture/document/TitleDocument.h"
#include "settings/TavoLanguage.h"

#include "support/Pictures.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace {

QString textOf(const TStatusLine& line, const char* name) {
    const auto* label = line.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(none)");
}

TEST(StatusLine, ANewSourceIsUnknownUntilShownAndTheShownOneComesBack) {
    TavoLanguage::setLanguageIndex(0);
    tTitleSettings look;
    look.BorderSize = 2;
    tTitleDocument document(look);
    TStatusLine line(document, nullptr);
    line.resize(600, 18);
    line.show(); // laid out: the path has the room the line gives it

    document.setPicture(TestPictures::Photo(100, 50), QStringLiteral("/pictures/sea.png"), -1);
    document.layOut();
    const QSize canvas = document.layout().canvas;
    const QString size = QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height());
    EXPECT_EQ(textOf(line, "lblSize"), size);
    EXPECT_EQ(textOf(line, "lblPath"), QStringLiteral("/pictures/sea.png"));

    // Another picture is being read: its path, its size not known yet.
    document.setSource(QStringLiteral("/pictures/lake.png"), -1);
    EXPECT_EQ(textOf(line, "lblSize"), QStringLiteral("Unknown"));
    EXPECT_EQ(textOf(line, "lblPath"), QStringLiteral("/pictures/lake.png"));
    // It failed: the picture still shown is named again, with its size.
    document.setSource(QStringLiteral("/pictures/sea.png"), -1);
    EXPECT_EQ(textOf(line, "lblSize"), size);
    EXPECT_EQ(textOf(line, "lblPath"), QStringLiteral("/pictures/sea.png"));

    // A narrow line shortens the path rather than cutting it.
    document.setSource(QStringLiteral("/a/very/long/folder/name/that/goes/on/and/on/sea.png"), -1);
    line.resize(120, 18);
    line.layout()->activate();
    EXPECT_TRUE(textOf(line, "lblPath").endsWith(QStringLiteral("sea.png")))
        << textOf(line, "lblPath").toStdString();
    EXPECT_LT(textOf(line, "lblPath").size(), 50);
}

} // namespace
