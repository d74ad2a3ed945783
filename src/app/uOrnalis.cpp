#include "app/uOrnalis.h"

#include "app/TavoType.h"
#include "app/tExceptClass.h"
#include "controls/TavoCursorSlots.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kDesignWidth = 666;
constexpr int kDesignHeight = 444;
constexpr int kMinWidth = 432;
constexpr int kMinHeight = 191;
} // namespace

TfrmOrnalis::TfrmOrnalis(tProgramContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("frmOrnalis"));
    FormCreate();
}

void TfrmOrnalis::FormCreate() {
    QApplication::setApplicationDisplayName(TavoType::ProgramName);

    resize(kDesignWidth, kDesignHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - kDesignWidth) / 2,
             area.top() + (area.height() - kDesignHeight) / 2);
    }
    setMinimumSize(kMinWidth, kMinHeight);

    lblViewer_ = new QLabel(this);
    lblViewer_->setObjectName(QStringLiteral("lblViewer"));
    lblViewer_->setAlignment(Qt::AlignCenter);
    lblViewer_->setWordWrap(true);
    QFont viewerFont(QStringLiteral("Times New Roman"));
    viewerFont.setPixelSize(64);
    viewerFont.setBold(true);
    viewerFont.setItalic(true);
    lblViewer_->setFont(viewerFont);
    lblViewer_->setStyleSheet(QStringLiteral("color: aqua;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblViewer_);

    InitMainWindow();
}

void TfrmOrnalis::InitMainWindow() {
    // The first start creates the settings file. A refused write is reported, and set-up goes on.
    if (!context_.settingsFile.existedAtStart()) {
        try {
            context_.settingsFile.SaveLanguageSetting(context_.settings);
        } catch (const uData::SettingsWriteError&) {
            context_.logger.LogException(std::current_exception());
        }
    }
    context_.settingsFile.LoadImageParams(context_.settings);
    modified_ = false;
    if (auto* cursors = TavoCursor::CursorSlots::instance()) {
        cursors->setCursor(this, TavoCursor::crArrow3D);
        cursors->setCursor(lblViewer_, TavoCursor::crWait3D);
    }
    ApplyLanguage();
}

void TfrmOrnalis::ApplyLanguage() {
    TavoLanguage::setLanguageIndex(context_.settings.Language ? 1 : 0);
    setWindowTitle(Lang(uData::txtProgramTitle));
    lblViewer_->setText(Lang(TavoLanguage::txtSelectSource));
}
