/*
 * Checks what the program adds to Qt's file dialog: a preview of the chosen picture, type names
 * taken from the file name, and a list limited to folders and regular files. Each test builds
 * files in a temporary folder, turns the native dialog off so that Qt's own widgets and models
 * exist, and only then calls the function under test on the dialog. Results that arrive through
 * the event loop are polled with a time limit instead of being read at once.
 */
#include "picture/road/SavePicture.h"
#include "picture/ui/FileTypesByName.h"
#include "picture/ui/PicturePreview.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <QAbstractFileIconProvider>
#include <QAbstractProxyModel>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLabel>
#include <QMimeDatabase>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Waits up to a few seconds for a condition that comes with the event loop (QTest's own waiting
// macros report to QTest, not to GoogleTest).
bool eventually(const std::function<bool()>& condition, int milliseconds = 5000) {
    QDeadlineTimer deadline(milliseconds);
    // The condition is tried before the deadline is looked at, so one that already holds returns
    // true without waiting.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

TEST(PicturePreview, ShowsTheChosenPictureAndItsSizeAndNothingForAFileThatDoesNotRead) {
    TempFolder folder;
    const QString photo = folder.path(QStringLiteral("photo.png"));
    TestPictures::SaveAs(TestPictures::Photo(640, 480), TavoUnitGraphics::stPng, tImageParams{}, photo);
    // The file starts with a JPEG's first two bytes but holds only text after them, so its start
    // and its name promise a picture that cannot be decoded.
    const QString broken = folder.write(QStringLiteral("broken.jpg"), "\xFF\xD8 not a picture");

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    AttachPicturePreview(dialog);
    auto* picture = dialog.findChild<QLabel*>(QStringLiteral("imgPreview"));
    auto* size = dialog.findChild<QLabel*>(QStringLiteral("lblPreviewSize"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(size, nullptr);

    // Emitting the signal by hand stands for a click on the file, so the dialog need not be shown.
    emit dialog.currentChanged(photo);
    EXPECT_TRUE(eventually([&] { return size->text() == QStringLiteral("640 x 480"); }))
        << size->text().toStdString();
    const QPixmap shown = picture->pixmap();
    // 640 x 480 becomes 160 x 120, a quarter of each side, while the label keeps the full size.
    EXPECT_EQ(shown.size(), QSize(160, 120)); // scaled to fit, the sides kept in proportion

    // A format Qt has no reader for: the program's own reads it.
    emit dialog.currentChanged(QStringLiteral(ORNALIS_TESTDATA) + QStringLiteral("/jxl/lossy.jxl"));
    EXPECT_TRUE(eventually([&] { return size->text() == QStringLiteral("64 x 48"); }))
        << size->text().toStdString();
    EXPECT_EQ(picture->pixmap().size(), QSize(64, 48)); // small: as it is

    emit dialog.currentChanged(broken);
    // The label still reads "64 x 48" from the picture before, so its turning empty shows that the
    // broken file was handled.
    EXPECT_TRUE(eventually([&] { return size->text().isEmpty(); })) << size->text().toStdString();
    EXPECT_TRUE(picture->pixmap().isNull());
}

TEST(FileTypesByName, TheDialogNamesTypesWithoutReadingTheFiles) {
    TempFolder folder;
    // A picture without an extension: only reading it tells what it is.
    const QString path = folder.path(QStringLiteral("noextension"));
    TestPictures::SaveAs(TestPictures::Flat(8, 8), TavoUnitGraphics::stPng, tImageParams{}, path);
    const QString png = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment();
    // Without this the check below would prove little: the same file must be a PNG to a provider
    // that looks inside.
    ASSERT_EQ(QFileIconProvider().type(QFileInfo(path)), png); // Qt's own provider reads it

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    JudgeFileTypesByName(dialog);
    QAbstractFileIconProvider* provider = dialog.iconProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_NE(provider->type(QFileInfo(path)), png);
    // The reverse case: the content is plain text, yet the name alone makes it a PNG.
    EXPECT_EQ(provider->type(QFileInfo(folder.write(QStringLiteral("words.png"), "text"))), png);
}

TEST(FileTypesByName, TheDialogOffersFoldersAndRegularFilesOnly) {
    TempFolder folder;
    folder.write(QStringLiteral("a.png"), "x");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QByteArray pipe = QFile::encodeName(folder.path(QStringLiteral("x.png")));
    // A named pipe with a picture's extension: opening one for reading normally blocks until a
    // writer comes, and its name alone does not tell it from a picture.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    JudgeFileTypesByName(dialog);
    dialog.setDirectory(folder.path());
    QAbstractProxyModel* offered = dialog.proxyModel();
    ASSERT_NE(offered, nullptr);
    const auto names = [&] {
        QStringList list;
        // The folder's index belongs to the file system model and must be mapped to the proxy
        // before the proxy can count rows under it.
        const QModelIndex root = offered->mapFromSource(
            static_cast<QFileSystemModel*>(offered->sourceModel())->index(folder.path()));
        for (int row = 0; row < offered->rowCount(root); ++row)
            list << offered->index(row, 0, root).data().toString();
        // Sorted so that the comparison does not depend on the order in which the model lists its
        // rows.
        list.sort();
        return list;
    };
    const QStringList expected{QStringLiteral("a.png"), QStringLiteral("sub")};
    // QFileSystemModel fills a folder in the background, so the list starts empty and is asked
    // again until it matches.
    EXPECT_TRUE(eventually([&] { return names() == expected; })) << names().join(u' ').toStdString();
}

} // namespace
