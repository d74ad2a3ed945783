// The preview's fitted and stepped views in the main window: the keys and the wheel, the size
// and the status line, and that a scaled view is the saved picture scaled and changes nothing
// that is saved.
#include "support/MainWindowHarness.h"
#include "support/PictureFiles.h"

#include "app/PreviewZoom.h"
#include "picture/document/ScaledComposition.h"
#include "picture/document/ViewScale.h"
#include "settings/TavoLanguage.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <numeric>

namespace {

using namespace TavoUnitGraphics;

class PreviewZoom : public MainWindow {
protected:
    // The window shown and active, with a picture far larger than its scroll box.
    std::unique_ptr<TfrmOrnalis> showWith(QSize picture) {
        auto window = open(ini());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        openPicture(*window, picture, QStringLiteral("big.png"));
        return window;
    }
    void openPicture(TfrmOrnalis& window, QSize size, const QString& name) {
        const QString path = folder.path(name);
        TestPictures::SaveAs(TestPictures::Photo(size.width(), size.height()), stPng, tImageParams{}, path);
        window.openCommand().setOpenChooser([path] { return path; });
        window.OpenClick();
    }
    static void press(TfrmOrnalis& window, Qt::Key key) {
        QTest::keyClick(&window, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    static QString sizeText(const TfrmOrnalis& window) {
        const QSize canvas = window.document().layout().canvas;
        return QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height());
    }
    // The panel's room in the scroll box, its frame's bevels off.
    static QSize room(const TfrmOrnalis& window) {
        return scrollBox(window)->maximumViewportSize() - QSize(4, 4);
    }
};

TEST_F(PreviewZoom, TheKeysSwitchBetweenNaturalFittedAndTheStepsBetween) {
    const auto window = showWith(QSize(2400, 1600));
    const QSize canvas = window->document().layout().canvas;
    TPreviewPanel* panel = previewPanel(*window);
    EXPECT_EQ(panel->size(), canvas) << "natural size first";
    EXPECT_EQ(lblSize(*window)->text(), sizeText(*window));

    press(*window, Qt::Key_0);
    const double fitted = FittedScale(canvas, room(*window));
    ASSERT_LT(fitted, 0.5);
    EXPECT_EQ(panel->size(), ScaledSize(canvas, fitted));
    EXPECT_LE(panel->width(), room(*window).width());
    EXPECT_LE(panel->height(), room(*window).height());
    EXPECT_EQ(scrollBox(*window)->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scrollBox(*window)->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(lblSize(*window)->text(),
              QStringLiteral("%1, %2 %").arg(sizeText(*window)).arg(ScalePercent(fitted)));

    // Plus and minus walk the steps between the fit and the natural size: 25, 33, 50 percent.
    ASSERT_LT(ScalePercent(fitted), 25);
    for (const auto& [key, percent] :
         {std::pair{Qt::Key_Equal, 25}, {Qt::Key_Plus, 33}, {Qt::Key_Plus, 50}, {Qt::Key_Minus, 33}}) {
        press(*window, key);
        EXPECT_EQ(ScalePercent(panel->scale()), percent) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(panel->size(), ScaledSize(canvas, panel->scale()));
    }
    EXPECT_GT(ScalePercent(panel->scale()), ScalePercent(fitted));
    EXPECT_LT(panel->scale(), 1.0);
    while (panel->width() <= room(*window).width())
        press(*window, Qt::Key_Plus);
    EXPECT_GT(scrollBox(*window)->horizontalScrollBar()->maximum(), 0) << "the scroll bars follow";

    press(*window, Qt::Key_1);
    EXPECT_EQ(panel->size(), canvas);
    EXPECT_EQ(panel->scale(), 1.0);
    press(*window, Qt::Key_Plus); // nothing larger than the natural size
    EXPECT_EQ(panel->scale(), 1.0);
    EXPECT_EQ(lblSize(*window)->text(), sizeText(*window));
    EXPECT_TRUE(panel->scaledImage().isNull()) << "the scaled copy's memory goes back";
    EXPECT_FALSE(window->Modified()) << "a view is no change to the picture";
}

TEST_F(PreviewZoom, TheWheelWithCtrlZoomsAndWithoutScrolls) {
    const auto window = showWith(QSize(2400, 1600));
    QWidget* viewport = scrollBox(*window)->viewport();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(ScalePercent(previewPanel(*window)->scale()), 75);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(previewPanel(*window)->scale(), 1.0);
    // A touchpad's small movements: a step only once they add up to a notch.
    for (int i = 0; i < 9; ++i)
        wheel(-12, Qt::ControlModifier);
    EXPECT_EQ(previewPanel(*window)->scale(), 1.0);
    wheel(-12, Qt::ControlModifier);
    EXPECT_EQ(ScalePercent(previewPanel(*window)->scale()), 75);
    wheel(120, Qt::ControlModifier);
    const int before = scrollBox(*window)->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(previewPanel(*window)->scale(), 1.0);
    EXPECT_GT(scrollBox(*window)->verticalScrollBar()->value(), before) << "a plain wheel still scrolls";
}

TEST_F(PreviewZoom, AFittedViewFollowsTheWindowAndEachNewPictureAndSmallOnesStayNatural) {
    const auto window = showWith(QSize(2400, 1600));
    press(*window, Qt::Key_0);
    TPreviewPanel* panel = previewPanel(*window);
    const QSize before = panel->size();
    window->resize(window->size() + QSize(200, 150));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->size() != before; }, 5000));
    EXPECT_EQ(panel->size(), ScaledSize(window->document().layout().canvas,
                                        FittedScale(window->document().layout().canvas, room(*window))));

    openPicture(*window, QSize(1200, 2400), QStringLiteral("tall.png")); // kept for the run
    EXPECT_EQ(window->zoom().view().mode, tViewMode::Fitted);
    EXPECT_LE(panel->height(), room(*window).height());
    EXPECT_EQ(panel->height(), ScaledSize(window->document().layout().canvas, panel->scale()).height());

    openPicture(*window, QSize(200, 100), QStringLiteral("small.png")); // fits: natural size
    EXPECT_EQ(panel->size(), window->document().layout().canvas);
    EXPECT_EQ(lblSize(*window)->text(), sizeText(*window));
    // ...and the view stays fitted for the next large one, and for a window that shrinks again.
    openPicture(*window, QSize(2400, 1600), QStringLiteral("big2.png"));
    EXPECT_EQ(window->zoom().view().mode, tViewMode::Fitted);
    EXPECT_LT(panel->scale(), 1.0);
    window->resize(window->size() + QSize(3000, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->scale() == 1.0; }, 5000))
        << "a room larger than the picture";
    window->resize(window->size() - QSize(3000, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->scale() < 1.0; }, 5000))
        << "fitted again as the room shrinks";
}

TEST_F(PreviewZoom, AScaledViewIsTheSavedPictureScaledAndSavesTheSameFile) {
    const auto window = showWith(QSize(1800, 1200));
    QTest::keyClicks(edText(*window), QStringLiteral("Summer & sea"));
    saveAs(4, folder.path(QStringLiteral("natural.png")));
    window->SaveClick();
    const QImage saved = LoadPicture(folder.path(QStringLiteral("natural.png")));

    press(*window, Qt::Key_0);
    TPreviewPanel* panel = previewPanel(*window);
    const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(shown.size(), panel->size());
    const QImage reference = saved.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888);
    double total = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width() * 3; ++x)
            total += std::abs(shown.constScanLine(y)[x] - reference.constScanLine(y)[x]);
    EXPECT_LT(total / (shown.width() * shown.height() * 3), 4.0) << "not the saved picture scaled";

    // Typed while fitted: the strip is made again at once, as a fresh scaled copy would show it.
    QTest::keyClicks(edText(*window), QStringLiteral(", 2011"));
    QImage typed = panel->grab().toImage().convertToFormat(QImage::Format_RGB888);
    tScaledComposition fresh;
    ASSERT_TRUE(fresh.build(window->document().composition(), window->document().picture(), panel->size()));
    EXPECT_EQ(typed, fresh.image());
    EXPECT_NE(typed, shown);

    // Save from the fitted view: the very file the natural view saves.
    edText(*window)->setText(QStringLiteral("Summer & sea"));
    saveAs(4, folder.path(QStringLiteral("fitted.png")));
    window->SaveClick();
    EXPECT_EQ(folder.read(QStringLiteral("fitted.png")), folder.read(QStringLiteral("natural.png")));
}

TEST_F(PreviewZoom, TheScaleIsShownInRussianToo) {
    const auto window = showWith(QSize(2400, 1600));
    press(*window, Qt::Key_0);
    window->action("mnRussian")->trigger();
    // A language switch reads "Unknown" until the next layout, as it always has; then the size
    // comes with the scale again.
    EXPECT_EQ(lblSize(*window)->text(), QStringLiteral("Неизвестно"));
    window->setModified(false); // the prompt in Russian counts as an edit; nothing to ask about here
    openPicture(*window, QSize(2000, 1500), QStringLiteral("again.png"));
    ASSERT_TRUE(window->sourcePath().endsWith(QStringLiteral("again.png")));
    EXPECT_EQ(
        lblSize(*window)->text(),
        QStringLiteral("%1, %2 %").arg(sizeText(*window)).arg(ScalePercent(previewPanel(*window)->scale())));
}

} // namespace
