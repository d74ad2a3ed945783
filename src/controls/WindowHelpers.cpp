/*
 * Helpers the windows share for fonts, colours, cursors, hints, copied buttons, menus, file
 * dialogs and small pictures. Most work directly on the widget passed in and keep no state of
 * their own. The exceptions leave something behind: the button copies stay connected to their
 * source, and RightJustifyMenuItem creates a second menu bar with an event filter that joins the
 * two for the arrow keys. The file dialog helpers rely on Qt's own dialog, so
 * SetDialogButtonTexts, which turns the native one off, belongs before SetNameFiltersAsWritten.
 */
#include "controls/WindowHelpers.h"

#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace TavoUnit {

QFont PixelFont(const char* family, int pixels, bool bold, bool italic) {
    QFont font(QString::fromLatin1(family));
    // A pixel size does not follow the screen's logical resolution as a point size would. It must
    // be above zero, since Qt ignores other values.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Labels and check boxes take their caption from WindowText, push buttons from ButtonText;
    // setting both spares the caller the distinction.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void SetSlotCursor(QWidget* widget, int slot) {
    if (auto* cursors = TavoCursor::CursorSlots::instance())
        cursors->setCursor(widget, slot);
}

bool CompositorPlacesWindows() {
    // A prefix test, because the platform's name can carry a suffix, as in "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool StartCompositorMove(QWidget& window) {
    // The handle belongs to the top-level window and is null until the native window exists. False
    // therefore also means that the window is not created yet or the system refused the move.
    QWindow* handle = window.window()->windowHandle();
    return CompositorPlacesWindows() && handle && handle->startSystemMove();
}

bool StartCompositorResize(QWidget& window, Qt::Edges edges) {
    QWindow* handle = window.window()->windowHandle();
    return CompositorPlacesWindows() && handle && handle->startSystemResize(edges);
}

QString HintText(const QString& hint) {
    // Without a bar, section returns the whole hint.
    QString text = hint.section(QLatin1Char('|'), 0, 0);
    // The pair has to go first: replacing single "\r" before it would turn "\r\n" into two line
    // breaks. "Open\r\nfile|Opens a file" ends as "Open" and "file" on two lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(HintText(hint));
}

// The look is a snapshot, and later changes to the source do not follow; only the click stays
// linked. Each call adds another connection, so copying twice onto one target would make a single
// click count twice.
void CopySpeedButton(QToolButton& target, const QToolButton& source, const QString& caption,
                     const QString& hint) {
    if (auto* cursors = TavoCursor::CursorSlots::instance())
        cursors->setCursor(&target, TavoCursor::crHand3D);
    else
        target.setCursor(Qt::PointingHandCursor);
    target.setEnabled(source.isEnabled());
    target.setAutoRaise(source.autoRaise());
    target.setFont(source.font());
    target.setPalette(source.palette());
    target.setToolButtonStyle(source.toolButtonStyle());
    target.setIconSize(source.iconSize());
    // Takes the source's size at this moment, so the source must already have its final size.
    target.setFixedSize(source.size());
    // isVisible would be false for a source whose window is not shown yet; isVisibleTo its parent
    // tells whether the button itself is hidden.
    target.setVisible(source.isVisibleTo(source.parentWidget()));
    // The same handler: a click on the copy is a click on the original.
    QObject::connect(&target, &QToolButton::clicked, &source,
                     [&source] { const_cast<QToolButton&>(source).click(); });
    target.setText(caption);
    SetHint(&target, hint);
    target.setIcon(source.icon());
}

// Unlike CopySpeedButton, this takes the source's own cursor and focus policy and leaves the size
// to the caller or layout.
void CopyTavoBitBtn(TTavoBitBtn& target, const TTavoBitBtn& source, const QString& caption,
                    const QString& hint) {
    target.setCursor(source.cursor());
    target.setEnabled(source.isEnabled());
    target.setFont(source.font());
    target.setPalette(source.palette());
    // The target's constructor gave it default hover values, and neither font nor palette carries
    // them, so they are copied on their own.
    target.setFontColorMove(source.FontColorMove());
    target.setFontStyleMove(source.FontStyleMove());
    target.setIconSize(source.iconSize());
    target.setFocusPolicy(source.focusPolicy());
    target.setVisible(source.isVisibleTo(source.parentWidget()));
    // With the source as context, the connection ends when the source is destroyed, and the
    // captured reference is not used after that. click() does nothing while the source is
    // disabled.
    QObject::connect(&target, &QPushButton::clicked, &source,
                     [&source] { const_cast<TTavoBitBtn&>(source).click(); });
    target.setText(caption);
    SetHint(&target, hint);
    target.setIcon(source.icon());
}

namespace {

// The right-justified menus stand in a bar of their own: the arrow keys, which go round the menus
// of one bar, are carried over from the last menu of one bar to the first of the other (and back
// from the first to the last), so every menu is reached from the keyboard as in one bar.
class MenuBarCrossing : public QObject {
public:
    // Being a child of the right bar, the filter is deleted with it, and Qt then drops it from the
    // left bar too.
    MenuBarCrossing(QMenuBar& left, QMenuBar& right) : QObject(&right), left_(left), right_(right) {
        left.installEventFilter(this);
        right.installEventFilter(this);
    }

protected:
    // False hands the key on to the bar, true swallows it. With File and Edit on the left and Help
    // on the right, Right on Edit goes to Help and Right on Help to File; Left on File goes to
    // Help and Left on Help to Edit.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        auto* bar = qobject_cast<QMenuBar*>(watched);
        QAction* active = bar ? bar->activeAction() : nullptr;
        const QList<QAction*> here = menusOf(bar);
        if (!active || here.isEmpty())
            return false;
        const bool forward = key == Qt::Key_Right;
        if (active != (forward ? here.last() : here.first()))
            return false; // within the bar: the bar's own way
        QMenuBar* other = bar == &left_ ? &right_ : &left_;
        const QList<QAction*> there = menusOf(other);
        if (there.isEmpty())
            return false;
        // The open menu is closed and its bar deactivated before the other bar takes over, so that
        // two bars are not active at once.
        if (active->menu())
            active->menu()->hide();
        bar->setActiveAction(nullptr);
        other->setActiveAction(forward ? there.first() : there.last());
        // Swallowed, or the bar would also handle the key and wrap round to its own other end.
        return true;
    }

private:
    // Lists the menus that can be entered, in bar order; a null bar gives an empty list. Leaving
    // out hidden and disabled ones matters for the ends: if the last menu is disabled, the one
    // before it counts as last and the crossing still works.
    static QList<QAction*> menusOf(QMenuBar* bar) {
        QList<QAction*> menus;
        if (bar)
            for (QAction* a : bar->actions())
                if (a->isVisible() && a->isEnabled() && !a->isSeparator() && a->menu())
                    menus << a;
        return menus;
    }

    QMenuBar& left_;
    QMenuBar& right_;
};

} // namespace

// With rightJustify false nothing happens; menus moved earlier are not brought back.
void RightJustifyMenuItem(QMenuBar& menuBar, QMenu& menu, bool rightJustify) {
    if (!rightJustify)
        return;
    // A later call finds the bar made by an earlier one and reuses it, so there is one crossing
    // filter for the pair.
    auto* corner = qobject_cast<QMenuBar*>(menuBar.cornerWidget(Qt::TopRightCorner));
    if (!corner) {
        corner = new QMenuBar(&menuBar);
        // Keeps the second bar a widget inside the window, where a platform with a global menu bar
        // would otherwise take it out.
        corner->setNativeMenuBar(false);
        corner->setCursor(menuBar.cursor());
        menuBar.setCornerWidget(corner, Qt::TopRightCorner);
        new MenuBarCrossing(menuBar, *corner); // owned by the corner bar
    }
    // Every item from this one on moves over, in order.
    const QList<QAction*> actions = menuBar.actions();
    // The list is a copy, so the indexes hold while actions leave the bar. In File, Edit, Window,
    // Help, asking for Window gives 2, and Window and Help move in that order. A menu that is not
    // in the main bar, such as one already moved, gives -1.
    const qsizetype from = actions.indexOf(menu.menuAction());
    if (from < 0)
        return;
    for (qsizetype i = from; i < actions.size(); ++i) {
        // This takes the action off the bar without deleting it; it still belongs to its menu.
        menuBar.removeAction(actions[i]);
        corner->addAction(actions[i]);
        // A new caption (another language) needs another width: the main bar makes room again.
        QObject::connect(actions[i], &QAction::changed, corner, [corner, bar = &menuBar] {
            // The size is brought up to date first, since the main bar reads it when the same
            // corner widget is set again.
            corner->adjustSize();
            bar->setCornerWidget(corner, Qt::TopRightCorner);
        });
    }
}

void PopupUnderButton(QWidget* button, QMenu* menu, bool keepOnScreen, int menuWidth) {
    QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    if (keepOnScreen) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : 0;
        if (screenWidth - at.x() < menuWidth)
            at.setX(screenWidth + menuWidth + 2 - (screenWidth - at.x()));
    }
    // popup returns at once instead of waiting for a choice, so the menu must outlive this call.
    menu->popup(at);
}

void SetDialogButtonTexts(QFileDialog& dialog, const QString& ok, const QString& cancel, const QString& type,
                          const QString& name, const QString& folder) {
    // Comes first because the labels below belong to Qt's own dialog; a native one may ignore
    // them.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!ok.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, ok);
    if (!cancel.isEmpty())
        dialog.setLabelText(QFileDialog::Reject, cancel);
    if (!type.isEmpty())
        dialog.setLabelText(QFileDialog::FileType, type);
    if (!name.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, name);
    if (!folder.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, folder);
}

// Works in two passes: the dialog gets "JPEG (*.jpg *.jpeg)" to match files by, then the entry's
// visible text is put back to "JPEG (*.jpg;*.jpeg)".
void SetNameFiltersAsWritten(QFileDialog& dialog, const QStringList& filters) {
    QStringList patterns = filters; // Qt separates patterns by blanks, the program by ';'
    for (QString& filter : patterns)
        filter.replace(QLatin1Char(';'), QLatin1Char(' '));
    dialog.setNameFilters(patterns);
    // The box is found by the object name Qt gives it. If it is absent, or its entries do not pair
    // off one to one with the filters, Qt's texts stay and the filters still work.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!types || types->count() != filters.size())
        return;
    const int chosen = types->currentIndex();
    for (int i = 0; i < filters.size(); ++i)
        types->setItemText(i, filters[i]);
    types->setCurrentIndex(chosen);
}

// A kind outside the table leaves the label's picture as it was.
void StandardBitmap(QLabel& image, int kind) {
    if (kind == 21) { // the size grip: three diagonal ridges in the corner
        QPixmap grip(16, 16);
        grip.fill(Qt::transparent);
        QPainter p(&grip);
        for (int i = 0; i < 3; ++i) {
            // The ridges start at 4, 8 and 12. Each is one light diagonal followed by two dark
            // ones, here 4, 5 and 6, and the fourth stays transparent as the gap to the next.
            const int o = 4 + i * 4;
            p.setPen(image.palette().color(QPalette::Light));
            p.drawLine(o, 15, 15, o);
            p.setPen(image.palette().color(QPalette::Dark));
            p.drawLine(o + 1, 15, 15, o + 1);
            p.drawLine(o + 2, 15, 15, o + 2);
        }
        // The painter has to let go of the pixmap before the label takes it.
        p.end();
        image.setPixmap(grip);
        return;
    }
    // Indexed by kind, so the order is fixed and the length must match the bound tested below.
    // Several kinds share a picture: 3, 4 and 5 are all the up arrow. Entry 21 only holds its
    // place, as that kind has returned above.
    static constexpr QStyle::StandardPixmap kinds[26] = {QStyle::SP_TitleBarCloseButton,
                                                         QStyle::SP_ArrowDown,
                                                         QStyle::SP_ArrowRight,
                                                         QStyle::SP_ArrowUp,
                                                         QStyle::SP_ArrowUp,
                                                         QStyle::SP_ArrowUp,
                                                         QStyle::SP_ArrowDown,
                                                         QStyle::SP_ArrowDown,
                                                         QStyle::SP_ArrowDown,
                                                         QStyle::SP_ArrowRight,
                                                         QStyle::SP_ArrowRight,
                                                         QStyle::SP_ArrowRight,
                                                         QStyle::SP_ArrowLeft,
                                                         QStyle::SP_ArrowLeft,
                                                         QStyle::SP_ArrowLeft,
                                                         QStyle::SP_TitleBarMinButton,
                                                         QStyle::SP_TitleBarMinButton,
                                                         QStyle::SP_TitleBarMaxButton,
                                                         QStyle::SP_TitleBarMaxButton,
                                                         QStyle::SP_TitleBarNormalButton,
                                                         QStyle::SP_TitleBarNormalButton,
                                                         QStyle::SP_TitleBarMaxButton,
                                                         QStyle::SP_TitleBarMaxButton,
                                                         QStyle::SP_DialogApplyButton,
                                                         QStyle::SP_DialogApplyButton,
                                                         QStyle::SP_TitleBarMenuButton};
    if (kind >= 0 && kind < 26)
        image.setPixmap(image.style()->standardIcon(kinds[kind]).pixmap(16, 16));
}

void IconToImage(const QIcon& icon, QLabel& image, bool transparent) {
    // The largest size the icon offers up to 256 by 256; a null icon gives an empty size and
    // leaves the label unchanged, which also keeps the division below from meeting a zero height.
    const QSize natural = icon.actualSize(QSize(256, 256));
    if (natural.isEmpty())
        return;
    // Height alone decides: a 32 by 32 icon in a label 48 high is scaled by 1.5 to 48 by 48. A 64
    // by 32 icon becomes 96 wide and is cut off at the right edge of a narrower label.
    const float scale = float(image.height()) / float(natural.height());
    // Rounded to the nearest, halves to even, as the platform rounds.
    const int w = int(std::nearbyint(natural.width() * scale)),
              h = int(std::nearbyint(natural.height() * scale));
    // The canvas takes the label's present size, so the label must be sized before the call.
    QPixmap canvas(image.size());
    canvas.fill(transparent ? Qt::transparent : image.palette().color(QPalette::Window));
    QPainter p(&canvas);
    // The icon's own picture of that size when it has one; any other is scaled smoothly.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(0, 0, w, h), icon.pixmap(QSize(w, h)));
    p.end();
    image.setPixmap(canvas);
}

// The lines lie inside the rectangle, as QRect's right and bottom are its last pixels: a 10 by 10
// one at the origin is drawn at 0 and 9. The second colour is drawn over the first at the
// top-right and bottom-left corners, so when raised those two pixels are dark. The painter keeps
// the last pen.
void DrawBevel(QPainter& painter, const QRect& rect, bool raised, const QPalette& palette) {
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    painter.setPen(raised ? light : dark);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(raised ? dark : light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace TavoUnit
