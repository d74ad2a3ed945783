// The settings file when the program is killed in the middle of writing it: the old text or
// the new one, whole, and no temporary file beside it.
#include "settings/IniDocument.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

TEST(SettingsFileKilled, AtFiftyMomentsLeavesTheOldOrTheNewTextWhole) {
    TempFolder folder;
    // A big file, so that each write takes a while and a kill can land inside one.
    QByteArray text;
    for (int i = 0; i < 100000; ++i)
        text += "; a remark the user keeps, line " + QByteArray::number(i) + "\n";
    text += "[Text]\nName=Liberation Serif\nSize=14\n";
    const QString path = folder.write(QStringLiteral("ornalis.ini"), text);

    // Every whole text the writer can leave: the first one, and its font settings at size 11 or 12.
    const auto withSize = [&](const char* size) {
        IniDocument ini(text);
        ini.setValue("Text", "Color", "0");
        ini.setValue("Text", "Name", "Liberation Serif");
        ini.setValue("Text", "Size", size);
        ini.setValue("Text", "Style", "0");
        return ini.toBytes();
    };
    const QByteArray whole[] = {text, withSize("11"), withSize("12")};

    // How long the writer takes to its first whole write here (a sanitizer build is slower):
    // the kills then fall over a few of its writes.
    QElapsedTimer clock;
    {
        QProcess writer;
        writer.start(QStringLiteral(SETTINGS_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted(10000));
        clock.start();
        while (folder.read(QStringLiteral("ornalis.ini")) == text && clock.elapsed() < 60000)
            QThread::msleep(2);
        writer.kill();
        writer.waitForFinished(10000);
    }
    const int firstWrite = int(clock.elapsed());
    ASSERT_LT(firstWrite, 60000) << "the writer never wrote";

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 2 * firstWrite);
    int changed = 0, leftovers = 0;
    for (int round = 0; round < 50; ++round) {
        const QByteArray before = folder.read(QStringLiteral("ornalis.ini"));
        QProcess writer;
        writer.start(QStringLiteral(SETTINGS_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted(10000));
        const int killAt = moment(random);
        QThread::msleep(static_cast<unsigned long>(killAt));
        writer.kill();
        writer.waitForFinished(10000);

        const QByteArray now = folder.read(QStringLiteral("ornalis.ini"));
        const bool isWhole = now == whole[0] || now == whole[1] || now == whole[2];
        EXPECT_TRUE(isWhole) << "round " << round << ", killed at " << killAt << " ms (seed " << seed
                             << "): " << now.size() << " bytes that no write gives";
        changed += now != before;
        // Beside it, nothing, or at the very most a whole text under a temporary name: the
        // finished file gets a name (linkat) before it replaces the old one (rename), and Linux
        // cannot link over an existing name; a kill between those two calls leaves that copy.
        const QDir dir(folder.path());
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name == QLatin1String("ornalis.ini"))
                continue;
            const QByteArray left = folder.read(name);
            EXPECT_TRUE(left == whole[0] || left == whole[1] || left == whole[2])
                << "round " << round << ": a half-written " << name.toStdString() << " was left";
            leftovers += QFile::remove(dir.filePath(name));
        }
    }
    // Some kills came before the writer's first whole write, some after: both cases were seen.
    EXPECT_GT(changed, 0) << "no write ever completed: the test proved nothing";
    EXPECT_LT(changed, 50) << "every kill came after a whole write: the test proved nothing";
    std::printf(
        "killed 50 times within %d ms: %d changed texts, %d whole copies left under a temporary name\n",
        2 * firstWrite, changed, leftovers);
}

} // namespace
