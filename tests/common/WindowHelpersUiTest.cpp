/*
 * Checks helper functions that adjust ordinary Qt widgets: hint texts, buttons copied from a twin,
 * file dialog captions and filters, a menu opened under a button, pictures on labels and a menu
 * bar split in two. A test builds its widgets on the stack, calls the helper and then reads the
 * outcome back through Qt's own getters or by searching the child widgets. The tests share no
 * state, but creating widgets needs a QApplication, and none of them makes one.
 */
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnit;

TEST(Hints, TheTooltipIsThePartBeforeTheBar) {
    EXPECT_EQ(HintText(QStringLiteral(" select text |")), QStringLiteral(" select text "));
    // Only the bar is cut off: the blanks around the text stay, and each \r comes out as \n.
    EXPECT_EQ(HintText(QStringLiteral(" if you want to view \r more information, \r please click here |")),
              QStringLiteral(" if you want to view \n more information, \n please click here "));
    EXPECT_EQ(
        HintText(QStringLiteral(" нажмите здесь, чтобы показывать или не показывать это сообщение  вновь|")),
        QStringLiteral(" нажмите здесь, чтобы показывать или не показывать это сообщение  вновь"));
}

TEST(CopySpeedButton, TheCopyLooksAndActsLikeItsTwin) {
    QWidget page;
    // Declared after page, so they are destroyed before it and leave its child list; the other
    // order would have page delete objects that live on the stack.
    QToolButton english(&page), russian(&page);
    english.setAutoRaise(true);
    english.setFixedSize(58, 22);
    english.setText(QStringLiteral("Exit"));
    int clicks = 0;
    // Connected before the copy is made, and to the original alone.
    QObject::connect(&english, &QToolButton::clicked, [&] { ++clicks; });
    CopySpeedButton(russian, english, QStringLiteral("Выйти"), QStringLiteral(" закрыть программу |"));
    EXPECT_EQ(russian.text(), QStringLiteral("Выйти"));
    EXPECT_EQ(russian.toolTip(), QStringLiteral(" закрыть программу "));
    EXPECT_TRUE(russian.autoRaise());
    EXPECT_EQ(english.text(), QStringLiteral("Exit")); // the original keeps its own
    // No handler was connected to russian here, so a count of exactly 1 means that its click
    // reached the one on english, and reached it once.
    russian.click();
    EXPECT_EQ(clicks, 1); // the same handler
}

TEST(CopyTavoBitBtn, HoverSettingsGoAlong) {
    TTavoBitBtn set, copy;
    set.setFontColorMove(0x808000);
    // The first of the four flags is bold, which is the one read back from the copy below.
    set.setFontStyleMove({true, false, false, false});
    CopyTavoBitBtn(copy, set, QStringLiteral("Установить"), QStringLiteral(" установка |"));
    EXPECT_EQ(copy.FontColorMove(), tColor(0x808000));
    EXPECT_TRUE(copy.FontStyleMove().bold);
    EXPECT_EQ(copy.text(), QStringLiteral("Установить"));
}

TEST(SetDialogButtonTexts, TheFiveTextsGoOnQtsFileDialog) {
    QFileDialog dialog;
    // The captions go in the order accept, reject, file type, file name, look in. The empty third
    // one is the case in which Qt's own caption has to survive.
    SetDialogButtonTexts(dialog, QStringLiteral("Open"), QStringLiteral("Close"), QString(),
                         QStringLiteral("Image name:"), QStringLiteral("Look in folder:"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Open"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QStringLiteral("Close"));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("Image name:"));
    EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Look in folder:"));
    EXPECT_FALSE(dialog.labelText(QFileDialog::FileType).isEmpty()); // an empty text keeps Qt's own
    // Looks through the real QLabel children as well, so the caption is known to be on a widget
    // and not just stored as a dialog setting.
    const QStringList labels = [&] {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(labels.contains(QStringLiteral("Look in folder:")));
}

TEST(SetNameFiltersAsWritten, TheTypeListShowsTheTextsAsWrittenAndStillFilters) {
    QFileDialog dialog;
    // The combo box and the file model searched for below are children of Qt's own widget dialog;
    // a native dialog would not offer them. The option has to be set before the dialog is filled.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters{QStringLiteral("Graphics file (*.gif;*.jpg;*.jpeg)"),
                              QStringLiteral("Bitmaps   (*.bmp)")};
    SetNameFiltersAsWritten(dialog, filters);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Stops the test here, as the pointer is used on the next line.
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), filters[0]);
    EXPECT_EQ(types->itemText(1), filters[1]); // three blanks, not Qt's one
    // The selected filter comes back as the full text with its patterns, not as a shortened
    // caption.
    EXPECT_EQ(dialog.selectedNameFilter(), filters[0]);

    // The patterns still work: the file list filters by the chosen type's patterns.
    auto* model = dialog.findChild<QFileSystemModel*>();
    // The model is what really hides files, so its patterns show whether filtering works:
    // "(*.gif;*.jpg;*.jpeg)" has to arrive as three separate patterns.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nameFilters(),
              (QStringList{QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}));
    // Selecting by the written text, three blanks included, must find entry 1 and switch the model
    // from the three picture patterns to *.bmp.
    dialog.selectNameFilter(filters[1]);
    EXPECT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*.bmp")});
}

TEST(PopupUnderButton, OpensAtTheLowerLeftCorner) {
    QWidget window;
    window.resize(300, 200);
    QToolButton button(&window);
    button.setGeometry(40, 10, 60, 22);
    window.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Font..."));
    // The call has to return with the menu still open, since the checks below run while it is
    // visible.
    PopupUnderButton(&button, &menu, false, 124);
    EXPECT_TRUE(menu.isVisible());
    // The button is 22 high at (40, 10), so its lower left corner is at (40, 32) in the window,
    // wherever the window itself was placed on the screen.
    EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(0, button.height())));
    menu.close();
}

TEST(StandardBitmap, TheSizeGripAndIconsFillTheirLabels) {
    QLabel grip;
    StandardBitmap(grip, 21);
    EXPECT_EQ(grip.pixmap().size(), QSize(16, 16));
    QLabel icon;
    icon.resize(48, 48);
    QPixmap square(16, 16);
    square.fill(Qt::red);
    IconToImage(QIcon(square), icon, true);
    // Pixel (40, 40) lies outside the 16 x 16 source, so it can be red only if the picture was
    // enlarged towards the label's 48.
    EXPECT_EQ(icon.pixmap().toImage().pixel(40, 40), qRgb(255, 0, 0)); // scaled by the height
}

} // namespace

namespace {

TEST(RightJustifyMenuItem, HelpAndWhatFollowsGoToTheRightEnd) {
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("File"));
    QMenu* help = bar.addMenu(QStringLiteral("Help"));
    QMenu* extra = bar.addMenu(QStringLiteral("Extra"));
    TavoUnit::RightJustifyMenuItem(bar, *help, true);
    // The justified menus live in a second menu bar, set as the corner widget of the first.
    auto* corner = qobject_cast<QMenuBar*>(bar.cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    // The split is at the given menu: what stands before it stays, and it moves together with all
    // that follows, in the same order.
    EXPECT_EQ(bar.actions(), QList<QAction*>{file->menuAction()});
    EXPECT_EQ(corner->actions(), (QList<QAction*>{help->menuAction(), extra->menuAction()}));

    // A longer caption (another language) gets the room it needs.
    bar.resize(400, 24);
    bar.show();
    // The title changes after the move, so the corner bar has to widen on its own and still end
    // inside the 400 wide bar.
    help->setTitle(QStringLiteral("Справка и ещё много всего"));
    EXPECT_GE(corner->width(), corner->sizeHint().width());
    EXPECT_LE(corner->geometry().right(), bar.width());

    QMenuBar untouched;
    QMenu* only = untouched.addMenu(QStringLiteral("Help"));
    // With false nothing is moved, and no corner bar is made either.
    TavoUnit::RightJustifyMenuItem(untouched, *only, false);
    EXPECT_EQ(untouched.cornerWidget(Qt::TopRightCorner), nullptr);
}

} // namespace
