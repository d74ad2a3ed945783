/*
 * Builds a framed strip with a size label and a path label, and refills them as the document
 * signals a new source or a new layout. Both texts are worked out afresh from the document each
 * time. The size label's own text also serves as state: a scale change reads it to tell whether a
 * size is on show. Both labels start empty, so retranslate has to run once before the size label
 * reads "Unknown".
 */
#include "app/StatusLine.h"

#include "common/OneLine.h"
#include "controls/WindowHelpers.h"
#include "picture/document/TitleDocument.h"
#include "picture/document/ViewScale.h"
#include "settings/TavoLanguage.h"
#include "title/TextMeasure.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSizeGrip>

TStatusLine::TStatusLine(const tTitleDocument& document, QWidget* parent)
    : QFrame(parent), document_(document) {
    setObjectName(QStringLiteral("statusLine"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // The frame takes one pixel above and below, which leaves the 16 the size grip needs.
    setFixedHeight(18);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 0, 0, 0);
    row->setSpacing(3);
    lblSize_ = new QLabel(this);
    lblSize_->setObjectName(QStringLiteral("lblSize"));
    lblSize_->setFont(TavoUnit::PixelFont("Tahoma", 15, true));
    TavoUnit::SetTextColor(lblSize_, QColor(0, 0, 128));
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Raised);
    separator->setFixedWidth(3);
    lblPath_ = new QLabel(this);
    lblPath_->setObjectName(QStringLiteral("lblPath"));
    lblPath_->setFont(TavoUnit::PixelFont("Times New Roman", 15));
    TavoUnit::SetTextColor(lblPath_, QColor(0, 0, 255));
    // Without this a long path's text width would be the label's minimum and keep the window from
    // being narrowed.
    lblPath_->setMinimumWidth(1);
    auto* grip = new QSizeGrip(this);
    grip->setFixedSize(16, 16);
    row->addWidget(lblSize_);
    row->addWidget(separator);
    row->addWidget(lblPath_, 1);
    row->addWidget(grip);

    connect(&document_, &tTitleDocument::sourceChanged, this, &TStatusLine::showSource);
    connect(&document_, &tTitleDocument::layoutChanged, this, &TStatusLine::showSize);
}

void TStatusLine::retranslate() {
    // Set in the new language at once, because setViewScale compares the label with the current
    // language's word.
    lblSize_->setText(Lang(TavoLanguage::txtUnknown));
    TavoUnit::SetHint(lblSize_, Lang(TavoLanguage::txtTargetSizeHint));
}

void TStatusLine::showSource() {
    showPath();
    if (document_.showsSource())
        showSize();
    else
        lblSize_->setText(Lang(TavoLanguage::txtUnknown));
}

void TStatusLine::showSize() {
    if (document_.picture().isNull())
        return; // the window empties its picture as it closes: the line keeps what it showed
    const QSize composed = document_.layout().canvas;
    const QString size = QStringLiteral("%1x%2").arg(composed.width()).arg(composed.height());
    lblSize_->setText(viewScale_ < 1.0
                          ? Lang(TavoLanguage::txtScaledSize)
                                .arg(size, QString::number(TavoUnitGraphics::ScalePercent(viewScale_)))
                          : size);
}

void TStatusLine::setViewScale(double scale) {
    if (scale == viewScale_)
        return;
    // Stored even while the size is unknown, so that the next showSize uses it.
    viewScale_ = scale;
    // A size shown is shown again with the scale; "Unknown" stays until the next layout.
    if (lblSize_->text() != Lang(TavoLanguage::txtUnknown))
        showSize();
}

// Shortens the document's full path, not the text on show, so a wider line brings back what was
// cut. The tooltip is set only when something was cut, and cleared otherwise.
void TStatusLine::showPath() {
    const QString path = TavoUnit::OneLine(document_.sourcePath());
    const QString shown = TavoUnit::ShortenPath(path, lblPath_->font(), lblPath_->width());
    lblPath_->setText(shown);
    lblPath_->setToolTip(shown != path ? TavoUnit::HintText(QLatin1Char(' ') + path + QStringLiteral(" |"))
                                       : QString());
}

void TStatusLine::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    showPath();
}
