/*
 * Drives the helpers that hand mail, links, documents and property requests to the desktop, and
 * checks both what reaches the opener and what the user is told. The fixture's RecordingMessages
 * keeps the boxes in lists, so a test counts and reads them after the call. UrlCatcher objects
 * collect the URLs of one scheme, while one test puts the program's own opener in place and feeds
 * it a scripted xdg-open. Program name, language, opener and environment belong to the whole
 * process, so what one test sets can reach the next.
 */
#include "common/Shell.h"

#include "common/TavoType.h"
#include "dialogs/TfrmFileProperties.h"
#include "settings/LangText.h"
#include "support/RecordingMessages.h"
#include "support/TempFolder.h"
#include "support/UrlCatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class Shell : public ::testing::Test {
protected:
    // The mail test expects this name as its subject, and the message texts depend on the
    // language, so both are set anew before a test.
    void SetUp() override {
        TavoType::ProgramName = QStringLiteral("Ornalis");
        TavoLanguage::setLanguageIndex(0);
    }
    // A properties window left open would still be among the top-level widgets when a later test
    // searches them. The language goes back to 0 because some tests switch to 1.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmFileProperties*>(w))
                w->close();
        TavoLanguage::setLanguageIndex(0);
    }
    RecordingMessages messages;
};

TEST_F(Shell, MailGoesToTheMailHandlerWithTheProgramAsSubject) {
    UrlCatcher mail("mailto");
    TavoUnit::SendMailTo(messages, QStringLiteral("author@example.org"));
    // Stops here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened[0].toString(), QStringLiteral("mailto:author@example.org?subject=Ornalis"));
    EXPECT_TRUE(messages.systemBoxes.empty());
}

TEST_F(Shell, EmptyAddressOrLinkDoesNothingAtAll) {
    // Both schemes are watched, so a call that wrongly went out with an empty target would show up
    // in one of the lists.
    UrlCatcher mail("mailto");
    UrlCatcher web("https");
    TavoUnit::SendMailTo(messages, QString());
    TavoUnit::OpenLink(messages, QString());
    EXPECT_TRUE(mail.opened.empty());
    EXPECT_TRUE(web.opened.empty());
    EXPECT_TRUE(messages.systemBoxes.empty());
}

TEST_F(Shell, LinksGoToTheDesktop) {
    UrlCatcher web("https");
    TavoUnit::OpenLink(messages, QStringLiteral("https://example.org/ornalis"));
    ASSERT_EQ(web.opened.size(), 1);
    EXPECT_EQ(web.opened[0], QUrl(QStringLiteral("https://example.org/ornalis")));
}

TEST_F(Shell, FailureShowsTheFixedEnglishTextInEitherLanguage) {
    // Index 1 gives Russian texts elsewhere in this fixture, so the English text expected below
    // shows that this message does not follow the language.
    TavoLanguage::setLanguageIndex(1);
    // The tests' opener takes nothing, like a desktop without a handler.
    EXPECT_FALSE(TavoUnit::OpenDocument(messages, QStringLiteral("nosuchscheme:thing")));
    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_EQ(messages.systemBoxes[0].caption, QStringLiteral(" "));
    EXPECT_EQ(messages.systemBoxes[0].icon, MessageService::Icon::Information);
    EXPECT_EQ(messages.systemBoxes[0].text,
              QStringLiteral(
                  "Unable to start \"Load Page\".\r\rMake sure you have it properly set-up on your system."));
}

// Where the desktop's opener is there but fails (no browser, no mail client), the user hears
// of it as when there is no opener at all; an opener that succeeds says nothing.
TEST_F(Shell, AnOpenerThatFailsIsReportedAndOneThatWorksIsNot) {
    // The program's own opener, which runs the first xdg-open on the PATH: this test's; its
    // answer waited for however busy the machine is.
    struct ProgramsOwnOpener {
        // SetDesktopOpener returns the opener it replaces. The destructor puts that one back even
        // when an ASSERT leaves the test early.
        TavoUnit::tDesktopOpener tests =
            TavoUnit::SetDesktopOpener([](const QUrl& url) { return TavoUnit::OpenWithDesktop(url, 60000); });
        ~ProgramsOwnOpener() { TavoUnit::SetDesktopOpener(tests); }
    } programsOwn;
    TempFolder folder;
    const QByteArray path = qgetenv("PATH");
    // The temporary folder goes in front, so its script is found before an installed xdg-open; the
    // rest of PATH stays for the tools a script needs.
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + path);
    // Writes the script anew with the wanted exit code. The script appends its argument to
    // "asked", so that file keeps growing across both versions.
    const auto opener = [&](int exitCode) {
        const QString script = folder.write(QStringLiteral("xdg-open"),
                                            QStringLiteral("#!/bin/sh\necho \"$1\" >> \"%1\"\nexit %2\n")
                                                .arg(folder.path(QStringLiteral("asked")))
                                                .arg(exitCode)
                                                .toUtf8());
        // Without the execute permission the script could not be started, and the exit code under
        // test would never be seen.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    opener(4); // xdg-open's "the action failed"
    EXPECT_FALSE(TavoUnit::OpenDocument(messages, QStringLiteral("https://example.org/a")));
    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_EQ(messages.systemBoxes[0].text, TavoUnit::OpenFailureText());
    opener(0);
    EXPECT_TRUE(TavoUnit::OpenDocument(messages, QStringLiteral("https://example.org/b")));
    // Still the one box of the failed call: success added none.
    EXPECT_EQ(messages.systemBoxes.size(), 1u);
    qputenv("PATH", path);
    // Both addresses in order prove that the script ran each time, so the first failure came from
    // its exit code and not from a missing program.
    EXPECT_EQ(folder.read(QStringLiteral("asked")),
              QByteArray("https://example.org/a\nhttps://example.org/b\n"));
}

TEST_F(Shell, PropertiesOfMissingThingsAreReportedInTheCurrentLanguage) {
    TempFolder folder;
    // A blank path counts as a missing file, an ending separator asks for a folder, and a plain
    // name asks for a file. The boxes keep this order, which the indexes below rely on.
    TavoUnit::ShowFileProperties(messages, QStringLiteral("   "));
    TavoUnit::ShowFileProperties(messages, folder.path(QStringLiteral("missing/")));
    TavoLanguage::setLanguageIndex(1);
    TavoUnit::ShowFileProperties(messages, folder.path(QStringLiteral("missing.png")));
    ASSERT_EQ(messages.msgBoxes.size(), 3u);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("The system cannot find the file specified"));
    EXPECT_EQ(messages.msgBoxes[1].text, QStringLiteral("The system cannot find the path specified"));
    EXPECT_EQ(messages.msgBoxes[2].text, QStringLiteral("Не удается найти указанный файл"));
    for (const auto& box : messages.msgBoxes)
        EXPECT_EQ(box.kind, 1);
}

TEST_F(Shell, WithoutAFileManagerTheProgramsOwnPropertiesWindowOpens) {
    // A bus address that leads nowhere keeps a running file manager from answering, so the
    // fallback window is reached on a desktop machine too.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    TempFolder folder;
    const QString file = folder.write(QStringLiteral("holiday.png"), QByteArray(1234, 'x'));
    TavoUnit::ShowFileProperties(messages, file);
    EXPECT_TRUE(messages.msgBoxes.empty());

    TfrmFileProperties* window = nullptr;
    // A closed window may still exist as a hidden widget, hence the test for visibility.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmFileProperties*>(w); p && p->isVisible())
            window = p;
    ASSERT_NE(window, nullptr);
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("holiday.png")));
    // The size is formatted by the default locale, as in the window: 1,234 in American English,
    // 1.234 in German.
    EXPECT_TRUE(texts.contains(QLocale().toString(1234) + QStringLiteral(" bytes")));
}

} // namespace
