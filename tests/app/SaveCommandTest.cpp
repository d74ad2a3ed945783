// The Save command in the main window: the save dialog, the parameters it carries, and the file
// it writes, compared with what ornalis-title writes for the same settings.
#include "support/MainWindowHarness.h"
#include "support/PictureFiles.h"
#include "support/SystemText.h"

#include "common/BackgroundWork.h"
#include "common/SafeFile.h"
#include "settings/TavoLanguage.h"
#include "settings/TavoMessagesTexts.h"

#include <QListView>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class Saving : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        // The title above, a red border of 4, JPEG quality 80 and PNG level 6.
        folder.write(QStringLiteral("ornalis.ini"), "[Text]\nLocation=0\n[Border]\nSize=4\nColor=255\n"
                                                    "[Image Params]\nJPG_Quality=80\nPNG_Level=6\n");
        window = open(ini());
        source = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
        window->openCommand().setOpenChooser([this] { return source; });
        window->OpenClick();
        edText(*window)->setText(QStringLiteral("Summer & sea"));
        ASSERT_TRUE(window->Modified());
    }

    // What ornalis-title writes for the same picture, title and settings file.
    QByteArray titleToolOutput(const QString& name) {
        QByteArray err;
        const int code = TestPictures::Run(QStringLiteral(ORNALIS_TITLE_EXECUTABLE),
                                           {QStringLiteral("--settings"), ini(), QStringLiteral("-t"),
                                            QStringLiteral("Summer & sea"), QStringLiteral("-o"),
                                            folder.path(name), source},
                                           nullptr, &err);
        EXPECT_EQ(code, 0) << err.toStdString();
        return folder.read(name);
    }

    std::unique_ptr<TfrmOrnalis> window;
    QString source;
};

TEST_F(Saving, EachTypeWritesWhatTheTitleToolWrites) {
    const struct {
        int type;
        const char* typed;
        const char* written;
    } cases[] = {{1, "out", "out.gif"},
                 {2, "out.png", "out.jpg"},
                 {3, "out.bmp", "out.bmp"},
                 {4, "out.tmp", "out.png"}};
    for (const auto& c : cases) {
        saveAs(c.type, folder.path(QString::fromLatin1(c.typed)));
        window->SaveClick();
        const QString written = folder.path(QString::fromLatin1(c.written));
        EXPECT_EQ(window->saveCommand().targetPath(), written);
        EXPECT_EQ(window->saveCommand().saveType(), c.type);
        EXPECT_FALSE(window->Modified()) << c.written;
        EXPECT_EQ(window->workMode(), tWorkMode::Ready);
        EXPECT_FALSE(window->Busy());
        const QByteArray saved = folder.read(QString::fromLatin1(c.written));
        ASSERT_FALSE(saved.isEmpty()) << c.written;
        EXPECT_EQ(saved, titleToolOutput(QStringLiteral("tool") + QString::fromLatin1(c.written).mid(3)))
            << c.written;
        window->setModified(true);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out.png.jpg"))));
}

TEST_F(Saving, AFileSizeLimitReachedPartWayShowsTheErrorAndKeepsTheOldFileAndModified) {
    // The size a JPEG of this picture takes, then a file-size limit of half of it.
    saveAs(2, folder.path(QStringLiteral("probe.jpg")));
    window->SaveClick();
    const qint64 whole = QFileInfo(folder.path(QStringLiteral("probe.jpg"))).size();
    ASSERT_GT(whole, 1000);
    ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("probe.jpg"))));
    window->setModified(true);
    folder.write(QStringLiteral("holiday.jpg"), "the old file");
    window->saveCommand().saveDialog()->askReplace = [](const QString&) {
        return true;
    };

    SafeFile::ignoreFileSizeSignal(); // as the program does at start
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit half{rlim_t(whole / 2), before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &half), 0);
    saveAs(2, folder.path(QStringLiteral("holiday.jpg")));
    window->action("mnSave")->trigger(); // through the menu, as the user does: the error is shown
    ::setrlimit(RLIMIT_FSIZE, &before);

    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_EQ(messages.systemBoxes[0].icon, MessageService::Icon::Error);
    EXPECT_TRUE(QString::fromUtf8(folder.read(QStringLiteral("ornalis.log"))).contains(SystemText(EFBIG)))
        << folder.read(QStringLiteral("ornalis.log")).toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("holiday.jpg")), QByteArray("the old file"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("holiday.jpg"), QStringLiteral("ornalis.ini"),
                           QStringLiteral("ornalis.log"), QStringLiteral("sea.png")}));
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(window->workMode(), tWorkMode::Ready);
    EXPECT_FALSE(window->Busy());
}

TEST_F(Saving, NamesThatBreakNaiveCodeAreOpenedSavedAndShownOnOneLine) {
    const QStringList names{QStringLiteral("with space.png"), QStringLiteral("it's \"quoted\".png"),
                            QStringLiteral("-leading-dash.png"), QStringLiteral("new\nline.png"),
                            QStringLiteral("Привет.png")};
    window->saveCommand().saveDialog()->askReplace = [](const QString&) {
        return true;
    };
    window->resize(900, 500);
    for (const QString& name : names) {
        const QString path = folder.path(name);
        ASSERT_TRUE(QFile::copy(source, path)) << name.toStdString();
        window->setModified(false);
        window->openCommand().setOpenChooser([path] { return path; });
        window->OpenClick();
        ASSERT_EQ(window->sourcePath(), path) << name.toStdString();
        EXPECT_FALSE(lblPath(*window)->text().contains(QLatin1Char('\n'))) << name.toStdString();
        EXPECT_TRUE(lblPath(*window)->text().endsWith(
            QFileInfo(name).completeBaseName().replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
            QStringLiteral(".png")))
            << lblPath(*window)->text().toStdString();

        edText(*window)->setText(QStringLiteral("Summer & sea"));
        const QString out =
            folder.path(QStringLiteral("out ") + QFileInfo(name).completeBaseName() + QStringLiteral(".jpg"));
        saveAs(2, out);
        window->SaveClick();
        EXPECT_FALSE(window->Modified()) << name.toStdString();
        EXPECT_EQ(window->saveCommand().targetPath(), out);
        EXPECT_TRUE(folder.read(QFileInfo(out).fileName()).startsWith("\xFF\xD8")) << name.toStdString();
    }

    // A name that holds no picture is reported on one line too.
    const QString broken = folder.write(QStringLiteral("bad\nname.png"), "not a picture");
    window->setModified(false);
    window->openCommand().setOpenChooser([broken] { return broken; });
    window->OpenClick();
    ASSERT_FALSE(messages.msgBoxes.empty());
    EXPECT_EQ(messages.msgBoxes.back().text, QStringLiteral("Load failed:\rbad\\nname.png"));
}

TEST_F(Saving, TheDialogStartsOnJpegRemembersTheTypeAndCarriesTheParametersWindow) {
    bool checked = false;
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TSavePictureDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Please assign target graphics file."));
        EXPECT_EQ(dialog->filterIndex(), 2);
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->itemText(3),
                  QStringLiteral("Portable Network Graphics   (*.png)"));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Save"));
        EXPECT_EQ(dialog->labelText(QFileDialog::FileType), QStringLiteral("Save as type:"));
        EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("Save in folder:"));
        TfrmRImgPrm* params = window->saveCommand().imageParams().window();
        ASSERT_NE(params, nullptr);
        EXPECT_TRUE(window->Busy());
        EXPECT_EQ(params->lblTitle()->text(), QStringLiteral("JPEG Image File"));
        EXPECT_EQ(params->scbJpg()->value(), 80);
        chooseType(dialog, 4);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
        EXPECT_EQ(params->lblTitle()->text(), QStringLiteral("Portable Network Graphics"));
        EXPECT_EQ(params->cbLevel()->currentIndex(), 6);
        params->cbLevel()->setCurrentIndex(9);
        typeName(dialog, folder.path(QStringLiteral("first")));
        checked = true;
        dialog->accept();
    });
    window->SaveClick();
    ASSERT_TRUE(checked);
    EXPECT_EQ(window->saveCommand().imageParams().window(), nullptr);
    EXPECT_EQ(settings.ImageParams.PNG_Level, 9);
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.ini")).contains("PNG_Level=9"));
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("first.png"))));

    // The next save opens on PNG with the same name.
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TSavePictureDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->filterIndex(), 4);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("first.png"));
        EXPECT_EQ(window->saveCommand().imageParams().window()->lblTitle()->text(),
                  QStringLiteral("Portable Network Graphics"));
        dialog->reject();
    });
    window->SaveClick();
}

TEST_F(Saving, CancellingWritesNothingAndKeepsTheParameters) {
    const QByteArray before = folder.read(QStringLiteral("ornalis.ini"));
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TSavePictureDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        window->saveCommand().imageParams().window()->scbJpg()->setValue(3);
        chooseType(dialog, 4);
        typeName(dialog, folder.path(QStringLiteral("never.png")));
        dialog->reject();
    });
    window->SaveClick();
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("never.png"))));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("never.jpg"))));
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), before);
    EXPECT_EQ(settings.ImageParams.JPG_Quality, 80);
    EXPECT_TRUE(window->Modified());
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(window->saveCommand().imageParams().window(), nullptr);

    // The next dialog offers what the cancelled one did: JPEG, no name, the stored quality.
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TSavePictureDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->filterIndex(), 2);
        EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty());
        EXPECT_EQ(window->saveCommand().imageParams().window()->scbJpg()->value(), 80);
        dialog->reject();
    });
    window->SaveClick();
}

TEST_F(Saving, TheOverwriteQuestionConcernsTheNameReallyWritten) {
    const QString existing = folder.write(QStringLiteral("holiday.jpg"), "keep me");
    QStringList asked;
    bool replace = false;
    window->saveCommand().saveDialog()->askReplace = [&](const QString& target) {
        asked << target;
        return replace;
    };
    // holiday.png as JPEG would replace holiday.jpg: asked, refused, the dialog stays open.
    bool stayedOpen = false;
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TSavePictureDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        chooseType(dialog, 2);
        typeName(dialog, folder.path(QStringLiteral("holiday.png")));
        dialog->accept();
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    window->SaveClick();
    EXPECT_EQ(asked, QStringList{existing});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(folder.read(QStringLiteral("holiday.jpg")), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("holiday.png"))));
    EXPECT_TRUE(window->Modified());

    // A name whose file does not exist asks nothing, even when the typed name exists.
    asked.clear();
    folder.write(QStringLiteral("beach.png"), "a png the JPEG does not touch");
    saveAs(2, folder.path(QStringLiteral("beach.png")));
    window->SaveClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("beach.jpg"))));
    EXPECT_EQ(folder.read(QStringLiteral("beach.png")), QByteArray("a png the JPEG does not touch"));

    // Yes replaces it.
    replace = true;
    saveAs(2, folder.path(QStringLiteral("holiday.png")));
    window->SaveClick();
    EXPECT_EQ(asked, QStringList{existing});
    EXPECT_TRUE(folder.read(QStringLiteral("holiday.jpg")).startsWith("\xFF\xD8"));
}

TEST_F(Saving, AFileThatAppearsAfterTheDialogIsNotReplacedWithoutTheQuestion) {
    QStringList asked;
    bool replace = false;
    window->saveCommand().saveDialog()->askReplace = [&](const QString& target) {
        asked << target;
        return replace;
    };
    // late.jpg is free when the dialog closes; another program writes it before the save ends.
    const auto chooseLateName = [&] {
        answer([&](QWidget* w) {
            auto* dialog = qobject_cast<TSavePictureDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            chooseType(dialog, 2);
            typeName(dialog, folder.path(QStringLiteral("late.jpg")));
            dialog->accept();
            folder.write(QStringLiteral("late.jpg"), "someone else's");
        });
    };
    chooseLateName();
    window->SaveClick();
    EXPECT_EQ(asked, QStringList{folder.path(QStringLiteral("late.jpg"))});
    EXPECT_EQ(folder.read(QStringLiteral("late.jpg")), QByteArray("someone else's"));
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral(".ornalis-*")}, QDir::Files | QDir::Hidden),
              QStringList{});

    // Yes to the same question replaces it.
    asked.clear();
    replace = true;
    QFile::remove(folder.path(QStringLiteral("late.jpg")));
    chooseLateName();
    window->SaveClick();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(folder.read(QStringLiteral("late.jpg")).startsWith("\xFF\xD8"));
    EXPECT_FALSE(window->Modified());
}

// After a language switch the save dialog speaks the new language throughout: Qt's own texts in
// it as well as the program's, and it still offers what it offered.
TEST_F(Saving, TheSaveDialogSpeaksTheLanguageSwitchedTo) {
    // The places list's entry for the whole computer, named by Qt when the dialog is made.
    const auto qtText = [](TSavePictureDialog* dialog) {
        auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        return places && places->model() ? places->model()->index(0, 0).data().toString() : QString();
    };
    saveAs(3, folder.path(QStringLiteral("first.bmp")));
    window->SaveClick();
    const QString english = qtText(window->saveCommand().saveDialog());
    ASSERT_FALSE(english.isEmpty());
    window->action("mnRussian")->trigger();
    const QString russian = QCoreApplication::translate("QFileSystemModel", "Computer");
    if (russian == english)
        GTEST_SKIP() << "Qt's Russian texts are not installed";
    TSavePictureDialog* dialog = window->saveCommand().saveDialog();
    EXPECT_EQ(qtText(dialog), russian);
    EXPECT_EQ(dialog->filterIndex(), 3);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
    window->action("mnEnglish")->trigger();
    EXPECT_EQ(qtText(window->saveCommand().saveDialog()), english);
}

TEST_F(Saving, TheOriginalDateGoesOntoTheNewFileOrTheSystemSaysWhyNot) {
    saveAs(3, folder.path(QStringLiteral("dated.bmp")), [&](TSavePictureDialog*) {
        window->saveCommand().imageParams().window()->chkOriginal()->setChecked(true);
    });
    window->SaveClick();
    EXPECT_TRUE(settings.ImageParams.Original);
    EXPECT_EQ(TavoUnit::FileAgeOf(folder.path(QStringLiteral("dated.bmp"))), TavoUnit::FileAgeOf(source));
    EXPECT_TRUE(messages.sysErrorBoxes.empty());

    // A source dated before 1980 has no stamp: the file is written and the reason shown.
    QFile old(source);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        old.setFileTime(QDateTime(QDate(1975, 6, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    old.close();
    window->OpenClick();
    window->setModified(true);
    saveAs(3, folder.path(QStringLiteral("undated.bmp")));
    window->SaveClick();
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("undated.bmp"))));
    ASSERT_EQ(messages.sysErrorBoxes.size(), 1u);
    EXPECT_EQ(messages.sysErrorBoxes[0], std::make_pair(EINVAL, 0));
    EXPECT_FALSE(window->Modified()); // the save counts as done
}

TEST_F(Saving, AFailedWriteLeavesModifiedAndTheBusyRefusal) {
    // A folder stands where the JPEG would go: the finished file cannot be put in its place.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("taken.jpg/inside")));
    window->saveCommand().saveDialog()->askReplace = [](const QString&) {
        return true;
    };
    saveAs(2, folder.path(QStringLiteral("taken.png")));
    EXPECT_THROW(window->SaveClick(), TavoUnitGraphics::PictureWriteError);
    EXPECT_EQ(window->saveCommand().targetPath(), folder.path(QStringLiteral("taken.jpg")));
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("taken.jpg/inside"))).isDir());
    // and no partial file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("ornalis.ini"), QStringLiteral("sea.png")}));
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(window->workMode(), tWorkMode::Ready);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(settings.ImageParamsSaved); // the parameters stored before writing stay stored

    window->SetWorkMode(tWorkMode(4));
    const std::size_t shown = messages.msgBoxes.size();
    window->SaveClick(); // no dialog: refused at once
    ASSERT_EQ(messages.msgBoxes.size(), shown + 1);
    EXPECT_EQ(messages.msgBoxes.back().kind, 0);
    EXPECT_EQ(messages.msgBoxes.back().text, QStringLiteral("Program in the process.\rRequest is ignored."));
    window->SetWorkMode(tWorkMode(6));
}

// Sizes beyond the dialogs' ranges in the settings file: held to them, every type a valid file;
// a canvas the chosen type cannot hold: one line in the error box, nothing written.
using SaveLimits = MainWindow;

TEST_F(SaveLimits, SizesBeyondTheirRangesAreHeldAndAnImpossibleCanvasIsRefusedInOneLine) {
    folder.write(QStringLiteral("ornalis.ini"), "[Text]\nSize=20000\n[Border]\nSize=2147483647\n");
    const auto window = open(ini());
    EXPECT_EQ(settings.Title.Size, kMaxFontPoints);
    EXPECT_EQ(settings.Title.BorderSize, kMaxBorderSize);
    const QString source = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
    window->openCommand().setOpenChooser([&] { return source; });
    window->OpenClick();
    const QSize canvas = window->document().layout().canvas;
    EXPECT_EQ(canvas.width(), 640 + 2 * kMaxBorderSize);
    EXPECT_GT(canvas.height(), 480 + 2 * kMaxBorderSize);
    EXPECT_EQ(lblSize(*window)->text(), QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height()));
    for (int type = 1; type <= 4; ++type) {
        const QString name =
            TavoUnitGraphics::TargetPathFor(folder.path(QStringLiteral("held")), std::uint8_t(type));
        saveAs(type, name);
        window->SaveClick();
        QImage back;
        ASSERT_NO_THROW(back = TavoUnitGraphics::LoadPicture(name)) << name.toStdString();
        EXPECT_EQ(back.size(), canvas) << name.toStdString();
    }
    EXPECT_TRUE(messages.msgBoxes.empty());

    // 65400 + 2 x 127 pixels is more than a JPEG holds, not more than a PNG does.
    const QString wide = folder.path(QStringLiteral("wide.png"));
    TestPictures::SaveAs(TestPictures::Flat(65400, 2), TavoUnitGraphics::stPng, tImageParams{}, wide);
    window->setModified(false);
    window->openCommand().setOpenChooser([&] { return wide; });
    window->OpenClick();
    saveAs(2, folder.path(QStringLiteral("wide.jpg")));
    window->SaveClick();
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, int(tMsgKind::Error));
    EXPECT_TRUE(messages.msgBoxes[0].text.startsWith(QStringLiteral("Too large: 65654 x ")) &&
                messages.msgBoxes[0].text.endsWith(QStringLiteral(" pixels exceeds JPEG's 65500")))
        << messages.msgBoxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("wide.jpg"))));
    EXPECT_EQ(window->workMode(), tWorkMode::Ready);
    saveAs(4, folder.path(QStringLiteral("wide.png")) + QStringLiteral("-out.png"));
    window->SaveClick();
    EXPECT_EQ(TavoUnitGraphics::PictureSource::open(folder.path(QStringLiteral("wide.png-out.png")))
                  ->size()
                  .width(),
              65654);
}

// Every long operation, once started on its worker, waits there until what the test does
// meanwhile has run on the window's thread (posted there from the worker) and lets it go, or
// 30 seconds at most: a window that does not turn its event loop while it works runs it only
// afterwards, and the wait ends by the clock instead.
class HeldOperations {
public:
    HeldOperations(QObject* window, std::function<void()> meanwhile) {
        tBackgroundWork::workerHook = [this, window, meanwhile] {
            QMetaObject::invokeMethod(
                window,
                [this, meanwhile] {
                    meanwhile();
                    const std::lock_guard lock(mutex_);
                    free_ = true;
                    changed_.notify_all();
                },
                Qt::QueuedConnection);
            std::unique_lock lock(mutex_);
            (changed_.wait_for(lock, std::chrono::seconds(30), [this] { return free_; }) ? letGo_
                                                                                         : timedOut_)++;
            free_ = false;
        };
    }
    ~HeldOperations() { tBackgroundWork::workerHook = nullptr; }
    HeldOperations(const HeldOperations&) = delete;
    HeldOperations& operator=(const HeldOperations&) = delete;

    int letGo() {
        const std::lock_guard lock(mutex_);
        return letGo_;
    }
    int timedOut() {
        const std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool free_ = false;
    int letGo_ = 0;
    int timedOut_ = 0;
};

// While a picture loads or a file is written the window goes on: Open and closing are refused
// at once, with the operation still running, and the window shows its work mode meanwhile.
TEST_F(Saving, CommandsGivenWhileAPictureLoadsOrIsWrittenAreRefusedAtOnce) {
    const QString busyText =
        Lang(TavoLanguage::txtProgramInProcess) + QLatin1Char('\r') + Lang(TavoLanguage::txtRequestIgnored);
    const struct {
        const char* operation;
        tWorkMode mode;
        std::function<void()> start;
    } cases[] = {{"load", tWorkMode::Loading,
                  [&] {
                      window->setModified(false);
                      window->OpenClick();
                  }},
                 {"save", tWorkMode::Saving, [&] {
                      edText(*window)->setText(QStringLiteral("Summer & sea"));
                      saveAs(2, folder.path(QStringLiteral("held.jpg")));
                      window->SaveClick();
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        messages.msgBoxes.clear();
        tWorkMode modeMeanwhile = tWorkMode::None;
        bool closedMeanwhile = true;
        HeldOperations held(window.get(), [&] {
            modeMeanwhile = window->workMode();
            window->OpenClick();
            closedMeanwhile = window->close();
        });
        c.start();
        EXPECT_EQ(held.letGo(), 1);
        EXPECT_EQ(held.timedOut(), 0);
        EXPECT_EQ(modeMeanwhile, c.mode);
        EXPECT_FALSE(closedMeanwhile);
        QStringList shown;
        for (const auto& box : messages.msgBoxes)
            shown << box.text;
        ASSERT_EQ(messages.msgBoxes.size(), 2u) << shown.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(messages.msgBoxes[0].kind, int(tMsgKind::Information));
        EXPECT_EQ(messages.msgBoxes[0].text, busyText);
        EXPECT_EQ(messages.msgBoxes[1].kind, int(tMsgKind::AbortIgnored));
        // The operation itself is done as if nothing had come in between.
        EXPECT_EQ(window->workMode(), tWorkMode::Ready);
        EXPECT_FALSE(window->Busy());
        EXPECT_TRUE(window->PictureLoaded());
    }
    EXPECT_EQ(folder.read(QStringLiteral("held.jpg")), titleToolOutput(QStringLiteral("tool.jpg")));
}

// What changes in the window while a file is written does not reach the file: it is the picture
// as it was when Save was chosen. A language switch meanwhile makes the save dialog anew, and
// the next save goes through it.
TEST_F(Saving, WhatChangesWhileAFileIsWrittenStaysOutOfIt) {
    HeldOperations held(window.get(), [&] {
        edText(*window)->setText(QStringLiteral("Changed meanwhile"));
        window->action("mnRussian")->trigger();
    });
    saveAs(2, folder.path(QStringLiteral("before.jpg")));
    window->SaveClick();
    EXPECT_EQ(held.letGo(), 1);
    EXPECT_EQ(folder.read(QStringLiteral("before.jpg")), titleToolOutput(QStringLiteral("tool.jpg")));
    EXPECT_EQ(window->document().title(), QStringLiteral("Changed meanwhile"));
    EXPECT_TRUE(window->Modified()); // the change is not in the file

    saveAs(2, folder.path(QStringLiteral("after.jpg")));
    window->SaveClick();
    EXPECT_EQ(held.letGo(), 2);
    EXPECT_FALSE(window->Modified());
    EXPECT_TRUE(folder.read(QStringLiteral("after.jpg")).startsWith("\xFF\xD8"));
    EXPECT_NE(folder.read(QStringLiteral("after.jpg")), folder.read(QStringLiteral("before.jpg")));
    window->action("mnEnglish")->trigger();
}

} // namespace

namespace {

// The open dialog starts in the folder of the picture opened last, however it was opened (a
// dropped or given file too); the save dialog's first save of a picture starts in its folder.
TEST_F(Saving, TheDialogsStartInThePicturesFolder) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pics")));
    const QString other = writePicture(folder, QStringLiteral("pics/lake.png"), TavoUnitGraphics::stPng);
    const QString pics = QFileInfo(other).absolutePath();
    window->setModified(false);
    window->OpenClick(other); // as a dropped file comes
    ASSERT_EQ(window->sourcePath(), QFileInfo(other).absoluteFilePath());

    // The folder the next file dialog shows, closed again unused.
    const auto folderShownBy = [](const std::function<void()>& command) {
        QString shown;
        answer([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                shown = dialog->directory().absolutePath();
            static_cast<QDialog*>(w)->reject();
        });
        command();
        return shown;
    };
    window->openCommand().setOpenChooser({}); // the real dialog
    EXPECT_EQ(folderShownBy([&] { window->OpenClick(); }), pics);
    EXPECT_EQ(folderShownBy([&] { window->SaveClick(); }), pics);
}

} // namespace
