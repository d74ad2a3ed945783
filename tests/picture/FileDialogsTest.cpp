#include "picture/FileTypesByName.h"
#include "picture/PicturePreview.h"
#include "picture/SavePicture.h"

#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QMimeDatabase>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PicturePreview, ShowsTheChosenPictureAndItsSizeAndNothingForAFileThatDoesNotRead) {
    TempFolder folder;
    const QString photo = folder.path(QStringLiteral("photo.png"));
    TavoUnitGraphics::SavePictureFile(TestPictures::Photo(640, 480), TavoUnitGraphics::stPng, tImageParams{},
                                      photo);
    const QString broken = folder.write(QStringLiteral("broken.jpg"), "\xFF\xD8 not a picture");

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    AttachPicturePreview(dialog);
    auto* picture = dialog.findChild<QLabel*>(QStringLiteral("imgPreview"));
    auto* size = dialog.findChild<QLabel*>(QStringLiteral("lblPreviewSize"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(size, nullptr);

    emit dialog.currentChanged(photo);
    QTRY_COMPARE_WITH_TIMEOUT(size->text(), QStringLiteral("640 x 480"), 2000);
    const QPixmap shown = picture->pixmap();
    EXPECT_EQ(shown.size(), QSize(160, 120)); // scaled to fit, the sides kept in proportion

    emit dialog.currentChanged(broken);
    QTRY_VERIFY_WITH_TIMEOUT(size->text().isEmpty(), 2000);
    EXPECT_TRUE(picture->pixmap().isNull());
}

TEST(FileTypesByName, TheDialogNamesTypesWithoutReadingTheFiles) {
    TempFolder folder;
    // A picture without an extension: only reading it tells what it is.
    const QString path = folder.path(QStringLiteral("noextension"));
    TavoUnitGraphics::SavePictureFile(TestPictures::Flat(8, 8), TavoUnitGraphics::stPng, tImageParams{},
                                      path);
    const QString png = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment();
    ASSERT_EQ(QFileIconProvider().type(QFileInfo(path)), png); // Qt's own provider reads it

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    JudgeFileTypesByName(dialog);
    QAbstractFileIconProvider* provider = dialog.iconProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_NE(provider->type(QFileInfo(path)), png);
    EXPECT_EQ(provider->type(QFileInfo(folder.write(QStringLiteral("words.png"), "text"))), png);
}

} // namespace
