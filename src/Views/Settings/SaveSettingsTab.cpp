/*
 * Builds the save tab from three cards and keeps them in step with the capture settings store.
 * Data runs in a circle: a control writes the store, the store's change signals call refresh, and
 * refresh copies the stored values back into the widgets, so edits made elsewhere arrive by the
 * same path. The template field and the check box listen to user-only signals, so being filled by
 * refresh does not write back. The cards must exist before the first refresh, which uses their
 * widgets unchecked.
 */
#include "Views/Settings/SaveSettingsTab.h"

#include "Models/Capture/CaptureFilenameTemplate.h"
#include "Models/ExportFormat.h"
#include "Models/L10n.h"
#include "Platform/Desktop/FileManagerReveal.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/ExportFormatOptionsView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Settings/SettingsCard.h"
#include "Views/Settings/SettingsControls.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Row and column of a chip come from its index: chip 6 lands in row 1, column 2, counted from 0.
constexpr int chipsPerRow = 4;

// An insert chip: the token in the accent colour and its label.
class PlaceholderChip final : public StudioButton {
public:
    PlaceholderChip(const FilenamePlaceholderToken& token, QWidget* parent) : StudioButton(parent), token_(token) {
        setObjectName(token.token);
        setAccessibleName(token.token + u' ' + token.label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A click leaves the keyboard focus where it was, so typing in the template field can go
        // on after an insert.
        setFocusPolicy(Qt::NoFocus);
    }
    // With the expanding policy these widths are only a start: a chip grows with its column and
    // may shrink to 20.
    QSize sizeHint() const override { return {60, 22}; }
    QSize minimumSizeHint() const override { return {20, 22}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SettingsControls::paintBox(painter, rect(), 5.5,
                                   StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.6),
                                   StudioTheme::border(this));
        const QFont tokenFont = StudioFonts::monospaced(10, QFont::DemiBold);
        const QFont labelFont = StudioFonts::system(9.5);
        QRectF box = QRectF(rect()).adjusted(6, 0, -6, 0);
        // The token is drawn whole, so in a narrow chip this clip is what cuts it at the padding.
        painter.setClipRect(box);
        painter.setFont(tokenFont);
        painter.setPen(StudioTheme::accent(this));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, token_.token);
        // The label gets what the token leaves. In a chip 100 wide the box runs from 6 to 94; a
        // token 30 wide puts the label at 39.5, with 54.5 left before it is elided.
        box.setLeft(box.left() + QFontMetricsF(tokenFont).horizontalAdvance(token_.token) + 3.5);
        painter.setFont(labelFont);
        painter.setPen(StudioTheme::subtleText(this));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(labelFont).elidedText(token_.label, Qt::ElideRight, box.width()));
    }

private:
    FilenamePlaceholderToken token_;
};

}  // namespace

// One line of data (a path, a file name), cut in the middle when too long; optionally in a box.
class SaveSettingsTab::MiddleElidedText final : public QWidget {
public:
    MiddleElidedText(const QFont& font, StudioTheme::Role role, bool boxed, QWidget* parent)
        : QWidget(parent), font_(font), role_(role), boxed_(boxed) {
        setFont(font);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(20);
    }
    void setText(const QString& text) {
        // Refresh sets the text on every store change, so an unchanged one costs no repaint.
        if (text_ == text) return;
        text_ = text;
        setToolTip(text);
        update();
    }
    QString text() const { return text_; }
    // The width is the same whatever the text, so a long path does not widen the tab; only the
    // height follows the font. A boxed text with a font height of 14.2 asks for 23.2, rounded up
    // to 24.
    QSize sizeHint() const override {
        const double height = QFontMetricsF(font_).height() + (boxed_ ? 9 : 0);
        return {100, int(std::ceil(height))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF box = rect();
        if (boxed_) {
            SettingsControls::paintBox(painter, box, 6.5,
                                       StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.65),
                                       StudioTheme::border(this));
            // Padding comes off after the box is drawn, so the text is elided to the inner width:
            // a box 200 wide leaves 182.
            box.adjust(9, 0, -9, 0);
        }
        painter.setFont(font_);
        painter.setPen(StudioTheme::color(role_, this));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font_).elidedText(text_, Qt::ElideMiddle, box.width()));
    }

private:
    QString text_;
    QFont font_;
    StudioTheme::Role role_;
    bool boxed_;
};

SaveSettingsTab::SaveSettingsTab(SettingsWindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(folderCard());
    column->addWidget(templateCard());
    column->addWidget(exportCard());

    CaptureSettingsStore& settings = state_.settings();
    // Each signal triggers the full refresh, as the preview depends on both template and format.
    // The braced list needs one element type, so a signal with other parameters must be connected
    // separately.
    for (auto signal : {&CaptureSettingsStore::saveDirectoryPathChanged, &CaptureSettingsStore::filenameTemplateChanged,
                        &CaptureSettingsStore::exportOptionsChanged, &CaptureSettingsStore::autoSaveToDiskChanged}) {
        connect(&settings, signal, this, &SaveSettingsTab::refresh);
    }
    // Signals report later changes only; this call fills in the values already stored.
    refresh();
}

QWidget* SaveSettingsTab::folderCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("默认保存目录")), this);
    QWidget* panel = card->panel();
    card->content()->setSpacing(7);
    CaptureSettingsStore& settings = state_.settings();
    folder_ = new MiddleElidedText(StudioFonts::monospaced(11), StudioTheme::Role::primaryText, true, panel);
    card->content()->addWidget(folder_);

    auto* buttons = SettingsControls::row(8);
    chooseFolder_ = SettingsControls::button(L10n::text(QStringLiteral("选择文件夹…")), panel, true);
    buttons->addWidget(chooseFolder_);
    auto* reveal = SettingsControls::button(L10n::text(QStringLiteral("在 Finder 中打开")), panel);
    buttons->addWidget(reveal);
    buttons->addStretch();
    resetFolder_ = SettingsControls::button(L10n::text(QStringLiteral("恢复默认 (~/Pictures)")), panel);
    buttons->addWidget(resetFolder_);
    card->content()->addLayout(buttons);

    folderMessage_ = new QLabel(panel);
    folderMessage_->setFont(StudioFonts::system(10.5, QFont::Medium));
    folderMessage_->setWordWrap(true);
    QPalette warning = folderMessage_->palette();
    warning.setColor(QPalette::WindowText, SettingsControls::systemOrange());
    folderMessage_->setPalette(warning);
    folderMessage_->hide();
    card->content()->addWidget(folderMessage_);

    connect(chooseFolder_, &QAbstractButton::clicked, this, [this, &settings] {
        // Cancelling leaves the message as it was, even one from an earlier attempt. A folder that
        // can't be written shows the message, any other outcome hides it.
        const auto choice = settings.chooseSaveDirectoryDialog();
        if (choice == CaptureSettingsStore::FolderChoice::cancelled) return;
        folderMessage_->setVisible(choice == CaptureSettingsStore::FolderChoice::notWritable);
        folderMessage_->setText(L10n::text(QStringLiteral("无法写入所选文件夹，保存目录未更改")));
    });
    // The directory is read at the click, so the button follows later changes.
    connect(reveal, &QAbstractButton::clicked, this,
            [&settings] { FileManagerReveal::reveal(settings.saveDirectoryURL().toLocalFile()); });
    // A warning about an earlier choice no longer applies once the default is restored, and
    // refresh does not touch the message.
    connect(resetFolder_, &QAbstractButton::clicked, this, [this, &settings] {
        folderMessage_->hide();
        settings.resetSaveDirectoryToDefault();
    });
    return card;
}

QWidget* SaveSettingsTab::templateCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("文件命名模板")), this);
    QWidget* panel = card->panel();
    CaptureSettingsStore& settings = state_.settings();

    auto* field = SettingsControls::row(8);
    // Edits are taken from textEdited, which setText does not emit, so text put in by refresh
    // after a chip or a reset is not stored a second time.
    template_ = new QLineEdit(panel);
    template_->setPlaceholderText(L10n::text(QStringLiteral("命名模板")));
    template_->setFont(StudioFonts::monospaced(11.5));
    template_->setAccessibleName(L10n::text(QStringLiteral("命名模板")));
    // Every keystroke is stored; an empty template too (it names files like the default one).
    connect(template_, &QLineEdit::textEdited, this,
            [&settings](const QString& text) { settings.setFilenameTemplate(text); });
    field->addWidget(template_, 1);
    resetTemplate_ = SettingsControls::button(L10n::text(QStringLiteral("恢复默认")), panel);
    connect(resetTemplate_, &QAbstractButton::clicked, this,
            [&settings] { settings.resetFilenameTemplateToDefault(); });
    field->addWidget(resetTemplate_);
    card->content()->addLayout(field);

    auto* previewRow = SettingsControls::row(5);
    auto* caption = new StudioLabel(L10n::text(QStringLiteral("实时预览：")), StudioTheme::Role::subtleText,
                                    StudioFonts::system(10.5), panel);
    previewRow->addWidget(caption);
    preview_ =
        new MiddleElidedText(StudioFonts::monospaced(11, QFont::DemiBold), StudioTheme::Role::accent, false, panel);
    previewRow->addWidget(preview_, 1);
    card->content()->addLayout(previewRow);

    card->content()->addWidget(
        SettingsControls::text(L10n::text(QStringLiteral("UTS #35 日期 + Unix 时间戳 + 元数据，点击插入：")),
                               StudioTheme::Role::subtleText, StudioFonts::system(10), panel));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(4);
    const QList<FilenamePlaceholderToken>& tokens = CaptureFilenameTemplate::allPlaceholders();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // A click writes the store, not the field; the new text reaches the field and the preview
        // through refresh.
        auto* chip = new PlaceholderChip(tokens[i], panel);
        const QString token = tokens[i].token;
        // Appended at the end whatever the caret: the template grows left to right.
        connect(chip, &QAbstractButton::clicked, this,
                [&settings, token] { settings.setFilenameTemplate(settings.filenameTemplate() + token); });
        grid->addWidget(chip, int(i / chipsPerRow), int(i % chipsPerRow));
        chips_.append(chip);
    }
    // Equal stretch lets the columns share the spare width evenly, also when the last row is not
    // full.
    for (int c = 0; c < chipsPerRow; ++c) grid->setColumnStretch(c, 1);
    card->content()->addLayout(grid);
    return card;
}

QWidget* SaveSettingsTab::exportCard() {
    auto* card = new SettingsCard(L10n::text(QStringLiteral("默认保存格式与导出配置（与导出界面共用）")), this);
    QWidget* panel = card->panel();
    card->content()->setSpacing(7);
    CaptureSettingsStore& settings = state_.settings();
    exportOptions_ = new ExportFormatOptionsView(true, true, panel);
    // Edits go straight to the store without passing through this tab; exportOptionsChanged then
    // leads to refresh, where the preview gets its new extension.
    connect(exportOptions_, &ExportFormatOptionsView::optionsEdited, &settings,
            &CaptureSettingsStore::setExportOptions);
    card->content()->addWidget(exportOptions_);
    card->content()->addWidget(new StudioDivider(panel));
    autoSave_ = new QCheckBox(
        L10n::text(QStringLiteral("每次截屏后自动保存到上述目录（否则仅在点击保存 / ⌘S 时落盘）")), panel);
    autoSave_->setFont(StudioFonts::system(11.5));
    // The clicked signal fires for the user only, so setChecked in refresh does not write the
    // value back.
    connect(autoSave_, &QCheckBox::clicked, this, [&settings](bool on) { settings.setAutoSaveToDisk(on); });
    card->content()->addWidget(autoSave_);
    return card;
}

// Goes by the stored values, not by the field, with a made-up capture size and application name.
// The clock is read on each call, so two calls can give different names under the same settings.
QString SaveSettingsTab::previewName() const {
    const CaptureSettingsStore& settings = state_.settings();
    return CaptureFilenameTemplate::renderFileName(
        settings.filenameTemplate(), QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), 1440, 900,
        L10n::text(QStringLiteral("示例应用")), 1, ExportFormats::fileExtension(settings.exportOptions().format));
}

QString SaveSettingsTab::shownFolder() const { return folder_->text(); }

QString SaveSettingsTab::shownPreview() const { return preview_->text(); }

void SaveSettingsTab::showEvent(QShowEvent* event) {
    // The time fields move on only when the tab is drawn anew.
    preview_->setText(previewName());
    QWidget::showEvent(event);
}

// One pass serves all four signals, whichever value changed. The preview takes the current time
// here too, so a change of the folder or the auto-save switch can also move its time fields on.
void SaveSettingsTab::refresh() {
    const CaptureSettingsStore& settings = state_.settings();
    folder_->setText(settings.saveDirectoryURL().toLocalFile());
    // The field keeps its caret while the user types; only a change from elsewhere replaces the text.
    if (template_->text() != settings.filenameTemplate()) template_->setText(settings.filenameTemplate());
    preview_->setText(previewName());
    exportOptions_->setOptions(settings.exportOptions());
    autoSave_->setChecked(settings.autoSaveToDisk());
}
