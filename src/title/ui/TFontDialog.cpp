/*
 * Lets the user pick the title's face, style, size, effects and colour, with a sample that follows
 * each change. setTitleFont keeps the given font in given_ and spreads it over the widgets;
 * titleFont reads them back, falling back on given_ where an entry cannot be used. Edit lines and
 * lists mirror each other, and syncing_ silences the slots while the code itself moves a
 * selection. accept refuses a face or size it cannot resolve, so the dialog stays open.
 * tFontDialogChooser wraps one run of the dialog and carries the writing system over to the next.
 */
#include "title/ui/TFontDialog.h"

#include "settings/LangText.h"
#include "settings/TavoLanguage.h"
#include "title/ui/ColorItem.h"
#include "title/StandardColors.h"
#include "title/TitleLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Row order of the style list; the row is italic + 2 * bold.
// clang-format off
constexpr std::array<tLangText, 4> StyleTexts{{
    {{"Regular",     "Обычный"}},
    {{"Italic",      "Курсив"}},
    {{"Bold",        "Полужирный"}},
    {{"Bold Italic", "Полужирный курсив"}},
}};
// clang-format on

constexpr std::array<int, 16> UsualSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The colour list: the standard colours, then at most one colour of the user's, then the entry
// that asks for one.
constexpr int CustomColorRow = int(StandardColors.size());

// The text is the lookup key, so it must match Qt's source string to the letter, "&" included;
// with no translation found it comes back as it is.
QString qtText(const char* text) {
    // Qt's own font dialog texts, so Qt's Russian translator speaks here too.
    return QCoreApplication::translate("QFontDialog", text);
}

QIcon swatch(tColor color) {
    QPixmap pixmap(24, 14);
    pixmap.fill(QColor(ColorToRgb(color)));
    QPainter painter(&pixmap);
    // A one-pixel outline covers one pixel more than its rectangle each way, so a rectangle of 23
    // x 13 frames the whole 24 x 14 pixmap; the full rectangle would lose its right and bottom
    // edges.
    painter.setPen(Qt::black);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QListWidgetItem* firstStartingWith(const QListWidget& list, const QString& text) {
    if (text.isEmpty())
        return nullptr;
    // A full match goes first, case aside, so that typing "Arial" does not land on a longer name
    // that begins the same way and stands earlier in the list.
    const auto exact = list.findItems(text, Qt::MatchFixedString);
    if (!exact.isEmpty())
        return exact.first();
    const auto starting = list.findItems(text, Qt::MatchStartsWith);
    return starting.isEmpty() ? nullptr : starting.first();
}

} // namespace

// The order matters: initGui makes the style rows and colour entries without text, applyLanguage
// fills them in, and setTitleFont then selects among them and copies the style's name into its
// line.
TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent) {
    initGui();
    applyLanguage();
    setTitleFont(given_);
}

void TFontDialog::initGui() {
    setObjectName(QStringLiteral("TFontDialog"));

    auto makeColumn = [this](const char* name, QLabel*& label, QLineEdit*& edit, QListWidget*& list) {
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl%1").arg(QLatin1String(name)));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt%1").arg(QLatin1String(name)));
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("lst%1").arg(QLatin1String(name)));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        label->setBuddy(edit);
        // The arrow keys in the line walk its list, as in the classic font dialog.
        edit->installEventFilter(this);
    };
    makeColumn("Face", lblFace_, edtFace_, lstFace_);
    makeColumn("Style", lblStyle_, edtStyle_, lstStyle_);
    makeColumn("Size", lblSize_, edtSize_, lstSize_);

    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            lstFace_->addItem(family);
    edtStyle_->setReadOnly(true);
    for (std::size_t i = 0; i < StyleTexts.size(); ++i)
        lstStyle_->addItem(QString());
    // The validator does not stop an empty line or, while typing, every unfinished number; accept
    // asks it again through hasAcceptableInput before the dialog closes.
    edtSize_->setValidator(new QIntValidator(1, MaxSize, edtSize_));
    for (int size : UsualSizes)
        lstSize_->addItem(QString::number(size));

    auto* lists = new QGridLayout;
    lists->addWidget(lblFace_, 0, 0);
    lists->addWidget(edtFace_, 1, 0);
    lists->addWidget(lstFace_, 2, 0);
    lists->addWidget(lblStyle_, 0, 1);
    lists->addWidget(edtStyle_, 1, 1);
    lists->addWidget(lstStyle_, 2, 1);
    lists->addWidget(lblSize_, 0, 2);
    lists->addWidget(edtSize_, 1, 2);
    lists->addWidget(lstSize_, 2, 2);
    lists->setColumnStretch(0, 4);
    lists->setColumnStretch(1, 3);
    lists->setColumnStretch(2, 1);
    lists->setVerticalSpacing(2);
    lstFace_->setMinimumWidth(180);
    lstStyle_->setMinimumWidth(120);
    lstSize_->setMinimumWidth(64);
    lstFace_->setMinimumHeight(140);

    // Buttons of our own rather than standard ones: Qt would put its "OK" and "Cancel" back on
    // every language change.
    buttons_ = new QDialogButtonBox(Qt::Vertical, this);
    buttons_->setObjectName(QStringLiteral("buttons"));
    btnSet_ = buttons_->addButton(QString(), QDialogButtonBox::AcceptRole);
    btnSet_->setObjectName(QStringLiteral("btnSet"));
    btnSet_->setDefault(true);
    btnClose_ = buttons_->addButton(QString(), QDialogButtonBox::RejectRole);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &TFontDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &TFontDialog::reject);

    grpEffects_ = new QGroupBox(this);
    grpEffects_->setObjectName(QStringLiteral("grpEffects"));
    chkStrikeout_ = new QCheckBox(grpEffects_);
    chkStrikeout_->setObjectName(QStringLiteral("chkStrikeout"));
    chkUnderline_ = new QCheckBox(grpEffects_);
    chkUnderline_->setObjectName(QStringLiteral("chkUnderline"));
    lblColor_ = new QLabel(grpEffects_);
    lblColor_->setObjectName(QStringLiteral("lblColor"));
    cmbColor_ = new QComboBox(grpEffects_);
    cmbColor_->setObjectName(QStringLiteral("cmbColor"));
    cmbColor_->setIconSize(QSize(24, 14));
    lblColor_->setBuddy(cmbColor_);
    fillColors();
    auto* effects = new QVBoxLayout(grpEffects_);
    effects->addWidget(chkStrikeout_);
    effects->addWidget(chkUnderline_);
    effects->addSpacing(6);
    effects->addWidget(lblColor_);
    effects->addWidget(cmbColor_);
    effects->addStretch();

    grpSample_ = new QGroupBox(this);
    grpSample_->setObjectName(QStringLiteral("grpSample"));
    lblSample_ = new QLabel(QStringLiteral("AaBbYyZz"), grpSample_);
    lblSample_->setObjectName(QStringLiteral("lblSample"));
    lblSample_->setAlignment(Qt::AlignCenter);
    // A sample of 1638 points must not blow the dialog up: it is clipped to its box.
    lblSample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* sample = new QVBoxLayout(grpSample_);
    sample->addWidget(lblSample_);
    grpSample_->setMinimumSize(220, 90);

    lblScript_ = new QLabel(this);
    lblScript_->setObjectName(QStringLiteral("lblScript"));
    cmbScript_ = new QComboBox(this);
    cmbScript_->setObjectName(QStringLiteral("cmbScript"));
    lblScript_->setBuddy(cmbScript_);

    auto* right = new QVBoxLayout;
    right->addWidget(grpSample_, 1);
    right->addWidget(lblScript_);
    right->addWidget(cmbScript_);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(grpEffects_);
    bottom->addLayout(right, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(lists, 1);
    left->addLayout(bottom);

    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(buttons_, 0, Qt::AlignTop);

    // Connected after the lists are filled, because a combo box selects its first entry by itself
    // and would otherwise call colorChanged during the build. The lines use textEdited, which
    // reports typing but not setText, so a pick that writes into its line does not come back as an
    // edit.
    connect(edtFace_, &QLineEdit::textEdited, this, &TFontDialog::faceEdited);
    connect(lstFace_, &QListWidget::currentItemChanged, this, &TFontDialog::facePicked);
    connect(lstStyle_, &QListWidget::currentRowChanged, this, &TFontDialog::stylePicked);
    connect(edtSize_, &QLineEdit::textEdited, this, &TFontDialog::sizeEdited);
    connect(lstSize_, &QListWidget::currentItemChanged, this, &TFontDialog::sizePicked);
    connect(chkStrikeout_, &QCheckBox::toggled, this, &TFontDialog::updateSample);
    connect(chkUnderline_, &QCheckBox::toggled, this, &TFontDialog::updateSample);
    connect(cmbColor_, &QComboBox::currentIndexChanged, this, &TFontDialog::colorChanged);
    // Only the user's own choice is remembered. When fillScripts refills the box for a face
    // without that script, wantedScript_ survives and is selected again at the next face that has
    // it.
    connect(cmbScript_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!syncing_ && index >= 0)
            wantedScript_ = QFontDatabase::WritingSystem(cmbScript_->itemData(index).toInt());
    });
}

void TFontDialog::applyLanguage() {
    setWindowTitle(qtText("Select Font"));
    lblFace_->setText(qtText("&Font"));
    lblStyle_->setText(qtText("Font st&yle"));
    lblSize_->setText(qtText("&Size"));
    grpEffects_->setTitle(qtText("Effects"));
    chkStrikeout_->setText(qtText("Stri&keout"));
    chkUnderline_->setText(qtText("&Underline"));
    lblColor_->setText(Lang(TavoLanguage::txtColor) + QLatin1Char(':'));
    grpSample_->setTitle(qtText("Sample"));
    lblScript_->setText(qtText("Wr&iting System"));
    for (int row = 0; row < int(StyleTexts.size()); ++row)
        lstStyle_->item(row)->setText(Lang(StyleTexts[std::size_t(row)]));
    // The style line holds a copy of the row's text, and renaming the row does not update it.
    if (lstStyle_->currentItem())
        edtStyle_->setText(lstStyle_->currentItem()->text());
    for (int i = 0; i < CustomColorRow; ++i)
        cmbColor_->setItemText(i, Lang(TavoLanguage::ColorNameTexts[std::size_t(i)]));
    // The entry that asks for a colour is always the last, one row further down once a custom
    // colour has been inserted, so it is found by the count.
    cmbColor_->setItemText(cmbColor_->count() - 1, Lang(TavoLanguage::txtCustomColor));
    btnSet_->setText(Lang(TavoLanguage::txtSet));
    btnClose_->setText(Lang(TavoLanguage::txtClose));
}

void TFontDialog::fillColors() {
    for (tColor color : StandardColors)
        cmbColor_->addItem(swatch(color), QString(), TavoUnit::ColorToItemObject(color));
    // This entry carries no colour as its data, so lastColorIndex_ must not be left pointing at
    // it.
    cmbColor_->addItem(QString());
}

// Puts the colour in the single custom row and selects it. The first call inserts the row ahead of
// the asking entry, and later calls overwrite it. Since syncing_ is simply cleared at the end, a
// caller must not be relying on it across this call.
void TFontDialog::setCustomColor(tColor color) {
    syncing_ = true;
    if (cmbColor_->count() == CustomColorRow + 1)
        cmbColor_->insertItem(CustomColorRow, QString());
    // Shown as #RRGGBB; the value itself is kept whole, high byte and all.
    cmbColor_->setItemIcon(CustomColorRow, swatch(color));
    cmbColor_->setItemText(CustomColorRow, QColor(ColorToRgb(color)).name().toUpper());
    cmbColor_->setItemData(CustomColorRow, TavoUnit::ColorToItemObject(color));
    cmbColor_->setCurrentIndex(CustomColorRow);
    lastColorIndex_ = CustomColorRow;
    syncing_ = false;
}

// The last entry is a command, not a colour, so lastColorIndex_ stays on the previous colour while
// the user is asked. An index of -1 means that nothing is selected.
void TFontDialog::colorChanged(int index) {
    if (syncing_ || index < 0)
        return;
    if (index == cmbColor_->count() - 1)
        pickCustomColor();
    else
        lastColorIndex_ = index;
    updateSample();
}

void TFontDialog::pickCustomColor() {
    const tColor current = TavoUnit::ItemObjectToColor(cmbColor_->itemData(lastColorIndex_));
    QColorDialog dialog(QColor(ColorToRgb(current)), this);
    dialog.setObjectName(QStringLiteral("dlgCustomColor"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) {
        setCustomColor(ColorOfRgb(dialog.selectedColor().rgb()));
        return;
    }
    // After a cancel the box still stands on the asking entry; it goes back to the last real
    // colour, without colorChanged taking that for a new choice.
    syncing_ = true;
    cmbColor_->setCurrentIndex(lastColorIndex_);
    syncing_ = false;
}

// Moves the list to the face being typed but leaves the line alone, so the user can go on typing.
// Text that starts no face leaves the selection where it was; chosenFace notices the mismatch
// later.
void TFontDialog::faceEdited(const QString& text) {
    QListWidgetItem* item = firstStartingWith(*lstFace_, text.trimmed());
    if (!item)
        return;
    syncing_ = true;
    lstFace_->setCurrentItem(item);
    lstFace_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    // Cleared before fillScripts, which sets and clears the flag itself.
    syncing_ = false;
    fillScripts();
    updateSample();
}

// Without the syncing_ test, typing "Ar" would select a face in the list and at once replace the
// half-typed text with its full name.
void TFontDialog::facePicked() {
    if (syncing_ || !lstFace_->currentItem())
        return;
    edtFace_->setText(lstFace_->currentItem()->text());
    fillScripts();
    updateSample();
}

void TFontDialog::stylePicked() {
    if (lstStyle_->currentItem())
        edtStyle_->setText(lstStyle_->currentItem()->text());
    updateSample();
}

// Selects the row with exactly this number, or none: 12 has a row, 13 does not and clears the
// selection, while the line keeps the value.
void TFontDialog::sizeEdited(const QString& text) {
    const auto same = lstSize_->findItems(text.trimmed(), Qt::MatchExactly);
    syncing_ = true;
    if (same.isEmpty()) {
        lstSize_->setCurrentItem(nullptr);
        lstSize_->clearSelection();
    } else {
        lstSize_->setCurrentItem(same.first());
        lstSize_->scrollToItem(same.first());
    }
    syncing_ = false;
    updateSample();
}

void TFontDialog::sizePicked() {
    if (syncing_ || !lstSize_->currentItem())
        return;
    edtSize_->setText(lstSize_->currentItem()->text());
    updateSample();
}

void TFontDialog::selectFamily(const QString& family) {
    QString installed = installedFamily(family);
    if (installed.isEmpty()) // the face fontconfig draws it with stands in for it in the lists
        installed = installedFamily(QFontInfo(QFont(family)).family());
    const auto items = lstFace_->findItems(installed, Qt::MatchExactly);
    syncing_ = true;
    if (items.isEmpty()) {
        lstFace_->setCurrentItem(nullptr);
    } else {
        lstFace_->setCurrentItem(items.first());
        lstFace_->scrollToItem(items.first(), QAbstractItemView::PositionAtTop);
    }
    syncing_ = false;
}

void TFontDialog::fillScripts() {
    QString family = currentFamily();
    // With no row selected, the scripts are those of the font Qt would really draw with for the
    // chosen or given name.
    if (family.isEmpty())
        family = QFontInfo(QFont(chosenFace().value_or(given_.Name))).family();
    auto systems = QFontDatabase::writingSystems(family);
    // At least one entry is needed, since index 0 is the fallback below when the wanted script is
    // not offered.
    if (systems.isEmpty())
        systems.append(QFontDatabase::Any);
    syncing_ = true;
    cmbScript_->clear();
    for (QFontDatabase::WritingSystem system : systems)
        cmbScript_->addItem(QFontDatabase::writingSystemName(system), int(system));
    const int wanted = cmbScript_->findData(int(wantedScript_));
    cmbScript_->setCurrentIndex(wanted < 0 ? 0 : wanted);
    syncing_ = false;
}

// Reads the widgets through titleFont, so the sample shows what the dialog would return at this
// moment, and draws with TitleFont, so size limits and smoothing are those of a real title.
void TFontDialog::updateSample() {
    const tTitleFont font = titleFont();
    tTitleSettings settings;
    settings.Name = font.Name;
    settings.Size = font.Size;
    settings.Style = font.Style;
    lblSample_->setFont(TitleFont(settings));
    QPalette palette = lblSample_->palette();
    palette.setColor(QPalette::WindowText, QColor(ColorToRgb(font.Color)));
    lblSample_->setPalette(palette);
}

QString TFontDialog::installedFamily(const QString& name) const {
    if (name.isEmpty())
        return {};
    // Matches the whole name, case aside, and returns the list's spelling: "arial" gives "Arial",
    // "ari" gives nothing.
    const auto items = lstFace_->findItems(name, Qt::MatchFixedString);
    return items.isEmpty() ? QString() : items.first()->text();
}

QString TFontDialog::currentFamily() const {
    return lstFace_->currentItem() ? lstFace_->currentItem()->text() : QString();
}

// Tries the untouched given name, then an installed face of the typed name, then the selected face
// if the typed text begins it. The last step relies on faceEdited having moved the list. Text that
// fits none gives nullopt: accept refuses it, while titleFont uses the given name.
std::optional<QString> TFontDialog::chosenFace() const {
    const QString typed = edtFace_->text();
    // A face that is not installed comes back as it was given: fontconfig stands in for it.
    if (typed == given_.Name)
        return given_.Name;
    const QString installed = installedFamily(typed.trimmed());
    if (!installed.isEmpty())
        return installed;
    // Typing the start of a face picks the first face it starts.
    const QString current = currentFamily();
    if (!typed.trimmed().isEmpty() && current.startsWith(typed.trimmed(), Qt::CaseInsensitive))
        return current;
    return std::nullopt;
}

std::int32_t TFontDialog::pointSize() const {
    const QString text = edtSize_->text().trimmed();
    // A size left as it was comes back unchanged even when it lies outside 1 to MaxSize, so
    // opening and confirming the dialog does not alter it. Text that is no number, or out of
    // range, also yields the given size.
    if (text == QString::number(given_.Size))
        return given_.Size;
    bool ok = false;
    const int size = text.toInt(&ok);
    return ok && size >= 1 && size <= MaxSize ? size : given_.Size;
}

void TFontDialog::setTitleFont(const tTitleFont& font) {
    // Set first, because the slots triggered below reach chosenFace and pointSize, which compare
    // the lines with it.
    given_ = font;
    edtFace_->setText(font.Name);
    selectFamily(font.Name);
    // Bold alone is row 2, bold with italic row 3. The row change also fills the style line
    // through stylePicked.
    lstStyle_->setCurrentRow(int(font.Style.italic) + 2 * int(font.Style.bold));
    edtSize_->setText(QString::number(font.Size));
    // setText does not send textEdited, so the size list has to be brought into line by hand.
    sizeEdited(edtSize_->text());
    chkStrikeout_->setChecked(font.Style.strikeOut);
    chkUnderline_->setChecked(font.Style.underline);
    const auto standard = std::find(StandardColors.begin(), StandardColors.end(), font.Color);
    if (standard == StandardColors.end()) {
        setCustomColor(font.Color);
    } else {
        syncing_ = true;
        lastColorIndex_ = int(standard - StandardColors.begin());
        cmbColor_->setCurrentIndex(lastColorIndex_);
        syncing_ = false;
    }
    fillScripts();
    updateSample();
}

tTitleFont TFontDialog::titleFont() const {
    tTitleFont font;
    font.Name = chosenFace().value_or(given_.Name);
    font.Size = pointSize();
    // With no row selected currentRow is -1, whose bits are all set and would read as bold italic;
    // the maximum makes it Regular.
    const int style = std::max(0, lstStyle_->currentRow());
    font.Style.bold = style & 2;
    font.Style.italic = style & 1;
    font.Style.underline = chkUnderline_->isChecked();
    font.Style.strikeOut = chkStrikeout_->isChecked();
    // Taken from lastColorIndex_ and not from the box's current row, which is the asking entry
    // while the custom colour dialog is open.
    font.Color = TavoUnit::ItemObjectToColor(cmbColor_->itemData(lastColorIndex_));
    return font;
}

// A system the current face lacks is still remembered, though the box then shows the face's first
// one.
void TFontDialog::setWritingSystem(QFontDatabase::WritingSystem system) {
    wantedScript_ = system;
    fillScripts();
}

QFontDatabase::WritingSystem TFontDialog::writingSystem() const {
    const int index = cmbScript_->currentIndex();
    return index < 0 ? QFontDatabase::Any : QFontDatabase::WritingSystem(cmbScript_->itemData(index).toInt());
}

void TFontDialog::refuse(QLineEdit* edit) {
    QApplication::beep();
    edit->setFocus();
    edit->selectAll();
}

// Checks what titleFont would quietly replace with the given values. The first failing line gets
// the focus and its text selected, and the dialog stays open.
void TFontDialog::accept() {
    const auto face = chosenFace();
    if (!face) {
        refuse(edtFace_);
        return;
    }
    const QString size = edtSize_->text().trimmed();
    // The given size passes even outside the validator's range, in step with pointSize.
    if (size != QString::number(given_.Size) && edtSize_->validator() && !edtSize_->hasAcceptableInput()) {
        refuse(edtSize_);
        return;
    }
    QDialog::accept();
}

void TFontDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The language may have changed since the dialog was made.
    applyLanguage();
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored, and does not count as opening. The signal is queued, so listeners run after this
    // event has been handled.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &TFontDialog::shown);
}

void TFontDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // While btnSet_ is null, some of the widgets applyLanguage writes to do not exist yet.
    if (event->type() == QEvent::LanguageChange && btnSet_)
        applyLanguage();
}

// Hands the four moving keys to the list beside the line, while the focus stays in the line. The
// list's new row then fills the line through its slot, and returning true keeps the line from
// handling the key as well.
bool TFontDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QListWidget* list = watched == edtFace_    ? lstFace_
                                : watched == edtStyle_ ? lstStyle_
                                : watched == edtSize_  ? lstSize_
                                                       : nullptr;
            if (list) {
                QApplication::sendEvent(list, event);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The writing system is set after the font, so it replaces the script box's first choice for that
// face. script_ is empty until a dialog has been confirmed, and a cancelled one leaves it as it
// was.
std::optional<tTitleFont> tFontDialogChooser::ChooseFont(const tTitleFont& current, QWidget* parent) {
    TFontDialog dialog(parent);
    dialog.setTitleFont(current);
    if (script_)
        dialog.setWritingSystem(*script_);
    if (hook_) {
        // The connection holds its own copy, so a hook that calls setDialogHook does not replace
        // the function being run.
        const auto hook = hook_;
        QObject::connect(&dialog, &TFontDialog::shown, &dialog, [hook, &dialog] { hook(dialog); });
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is only hidden once exec returns, so its widgets can still be read here.
    script_ = dialog.writingSystem();
    return dialog.titleFont();
}

void tFontDialogChooser::setDialogHook(std::function<void(TFontDialog&)> hook) {
    hook_ = std::move(hook);
}
