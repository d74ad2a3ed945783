/*
 * Takes each route to the About window from a live main window and checks, by class name, that a
 * TfrmAbout came up. The window is modal, so the answer that notes its class and presses Escape
 * has to be arranged before the action that opens it runs. The same helper is used inside the
 * answer to a message box, which nests one modal window in another. The last case takes the main
 * window away first and expects the call to come straight back.
 */
#include "support/MainWindowHarness.h"

#include "dialogs/TfrmAbout.h"

namespace {

// Every way to the About window from the main window and its dialogs.
class AboutPaths : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        // Both overrides are static and outlive the fixture, so TearDown puts -1 and 50 back for
        // the tests that follow.
        TfrmAbout::setVariantOverride(5);
        TfrmAbout::setStepPauseMs(0);
        window = open(ini());
        window->show();
    }
    void TearDown() override {
        window.reset();
        TfrmAbout::setVariantOverride(-1);
        TfrmAbout::setStepPauseMs(50);
        MainWindow::TearDown();
    }

    // Runs the action and answers the window that comes up; returns its class name.
    QString opened(const std::function<void()>& action) {
        // Stays empty if no window is answered, so the comparison in the caller fails instead of
        // passing by accident.
        QString name;
        answer(
            [&](QWidget* w) {
                name = QString::fromLatin1(w->metaObject()->className());
                QTest::keyClick(w, Qt::Key_Escape);
            },
            50, "TfrmAbout");
        action();
        return name;
    }

    std::unique_ptr<TfrmOrnalis> window;
};

TEST_F(AboutPaths, F1TheCaptionsDoubleClickTheSystemMenuAndHelpAboutOpenIt) {
    const struct {
        const char* way;
        std::function<void(TfrmOrnalis&)> action;
    } ways[] = {
        {"F1",
         [](TfrmOrnalis& w) {
             QTest::keyClick(&w, Qt::Key_F1);
         }},
        {"double click",
         [](TfrmOrnalis& w) {
             QTest::mouseDClick(captionBar(w), Qt::LeftButton, {}, QPoint(60, 8));
         }},
        {"About...",
         [](TfrmOrnalis& w) {
             captionBar(w)->runCommand(TavoUnit::kAboutCommand);
         }},
        {"Help > About",
         [](TfrmOrnalis& w) {
             w.action("mnAbout")->trigger();
         }},
    };
    for (const auto& way : ways)
        EXPECT_EQ(opened([&] { way.action(*window); }), QStringLiteral("TfrmAbout")) << way.way;
}

TEST_F(AboutPaths, ADialogsF1OpensItOverTheDialog) {
    QString inner;
    answer([&](QWidget* w) {
        auto* box = qobject_cast<TfrmTavoMsg*>(w);
        ASSERT_NE(box, nullptr);
        // Returns once the About window has been closed again; the click after it then ends the
        // box and lets ShowMsgBox return.
        inner = opened([box] { QTest::keyClick(box, Qt::Key_F1); });
        box->btnClose()->click();
    });
    TavoMessages::ShowMsgBox(QStringLiteral("Help?"), tMsgKind::Information);
    EXPECT_EQ(inner, QStringLiteral("TfrmAbout"));
}

TEST_F(AboutPaths, NothingOpensOnceTheMainWindowIsGone) {
    window.reset();
    TavoType::CallAboutProc(); // would hang on a modal window nobody answers
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
