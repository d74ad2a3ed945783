/*
 * Checks how a control changes its look under the pointer and gets the old one back. HoverRule
 * does it without widgets: enter() saves the look it is given and returns the hover look, and
 * leave() returns what was saved. The HoverControls tests go the same way through real buttons,
 * check boxes and labels, with Qt enter and leave events in place of the calls, ApplyLook to set
 * the starting look and CurrentLook to read the result.
 */
#include "controls/HoverLook.h"
#include "controls/TavoHoverControls.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {


// The low byte is red and the high byte blue, the reverse of the usual RGB notation: 0x0000FF is
// red, 0x800000 navy.
constexpr tColor green = 0x008000, teal = 0x808000, red = 0x0000FF, navy = 0x800000, white = 0xFFFFFF;
const tFontStyle bold{true, false, false, false};
// The first flag is bold and the third underline.
const tFontStyle boldUnderline{true, false, true, false};

TEST(HoverRule, EnterSavesAndLeaveRestores) {
    HoverRule rule;
    rule.FontColorMove = teal;
    rule.FontStyleMove = bold;
    // Font colour, font style and shadow colour, in this order.
    const tHoverLook own{green, {}, 0};
    const tHoverLook hovered = rule.enter(own);
    EXPECT_EQ(hovered.fontColor, teal);
    EXPECT_EQ(hovered.fontStyle, bold);
    EXPECT_EQ(rule.leave(), own);
}

TEST(HoverRule, TheQuirksTheControlsAlwaysHad) {
    HoverRule rule;
    rule.FontColorMove = teal;
    // A leave before any enter: black, no style, black shadow.
    EXPECT_EQ(rule.leave(), (tHoverLook{0, {}, 0}));
    // Two enters without a leave: the second saves the hover look, which the leave then keeps.
    const tHoverLook hovered = rule.enter({green, {}, 0});
    // Overwrites the saved green with the teal hover look, so green is lost and the leave below
    // can only give teal.
    rule.enter(hovered);
    EXPECT_EQ(rule.leave().fontColor, teal);
    // A property changed while hovering shows only at the next enter.
    HoverRule other;
    other.FontColorMove = teal;
    const tHoverLook now = other.enter({red, bold, 0});
    // The look returned by enter() is a value of its own and stays teal. The leave gives back the
    // saved red, and navy first appears when enter() is called again.
    other.FontColorMove = navy;
    EXPECT_EQ(now.fontColor, teal);
    EXPECT_EQ(other.leave().fontColor, red);
    EXPECT_EQ(other.enter({red, bold, 0}).fontColor, navy);
}

TEST(HoverRule, SameColourOnlyChangesTheStyle) {
    HoverRule contact; // the About window's contact link: navy on navy, underlined on hover
    contact.FontColorMove = navy;
    contact.FontStyleMove = boldUnderline;
    const tHoverLook hovered = contact.enter({navy, bold, white});
    EXPECT_EQ(hovered.fontColor, navy);
    EXPECT_TRUE(hovered.fontStyle.underline);
}

// Sends the event straight to the widget and has it handled before returning, so the tests need
// neither a visible window nor a real pointer.
void enter(QWidget& w) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&w, &event);
}

void leave(QWidget& w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &event);
}

// The hover colour starts out white on all three controls; the label also has a white shadow that
// turns black on hover.
TEST(HoverControls, ConstructionDefaults) {
    QWidget parent;
    TTavoBitBtn button(&parent);
    TTavoCheckBox box(&parent);
    TTavoRxLabel label(&parent);
    EXPECT_EQ(button.FontColorMove(), white);
    EXPECT_EQ(box.FontColorMove(), white);
    EXPECT_EQ(label.FontColorMove(), white);
    EXPECT_EQ(label.ShadowColor(), white);
    EXPECT_EQ(label.ShadowColorMove(), 0);
    EXPECT_EQ(button.FontStyleMove(), tFontStyle{}); // the font's style when it was made
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST(HoverControls, ButtonTakesAndDropsTheHoverLook) {
    TTavoBitBtn button;
    // The control's own look has to be set before the enter, because that is when it gets saved
    // for the leave.
    TavoControls::ApplyLook(button, {green, bold, 0});
    button.setFontColorMove(teal);
    button.setFontStyleMove(bold);
    enter(button);
    EXPECT_EQ(TavoControls::CurrentLook(button).fontColor, teal);
    leave(button);
    EXPECT_EQ(TavoControls::CurrentLook(button), (tHoverLook{green, bold, 0}));

    button.setEnabled(false); // the rule ignores whether the control is enabled
    enter(button);
    EXPECT_EQ(TavoControls::CurrentLook(button).fontColor, teal);
    leave(button);
}

TEST(HoverControls, LabelSwapsItsShadowToo) {
    TTavoRxLabel label;
    TavoControls::ApplyLook(label, {navy, bold, 0});
    label.setShadowColor(white);
    // The hover colours equal the label's own, so the underline is what tells the two looks apart
    // here.
    label.setFontColorMove(navy);
    label.setShadowColorMove(white);
    label.setFontStyleMove(boldUnderline);
    enter(label);
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.ShadowColor(), white);
    leave(label);
    EXPECT_FALSE(label.font().underline());
    EXPECT_TRUE(label.font().bold());
}

TEST(HoverControls, CheckBoxChangeMadeWhileHoveredIsUndoneByTheLeave) {
    TTavoCheckBox box;
    TavoControls::ApplyLook(box, {0xFF0000, {}, 0}); // blue
    box.setFontColorMove(teal);
    enter(box);
    // The enter has already saved blue without bold. This red, bold look is never saved, so the
    // leave replaces it with the blue one.
    TavoControls::ApplyLook(box, {red, bold, 0}); // the program changes the look meanwhile
    leave(box);
    EXPECT_EQ(TavoControls::CurrentLook(box).fontColor, tColor(0xFF0000));
    EXPECT_FALSE(box.font().bold());
}

} // namespace
