/*
 * Shows the default export options in a fixed-size window and keeps view and store in step: edits
 * go to the store, and the store's change signal loads its options back into the view.
 */
#include "Views/SettingsWindow.h"

#include "Models/AppIdentity.h"
#include "Models/L10n.h"
#include "State/CaptureSettingsStore.h"
#include "Views/Common/ExportFormatOptionsView.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(CaptureSettingsStore* settings, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(AppIdentity::settingsWindowID));
    setWindowTitle(L10n::text(QStringLiteral("设置")));
    setFixedSize(contentSize);
    // Without a store the window stays empty and exportOptionsView() returns null.
    if (!settings) return;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(7);
    column->addWidget(new StudioLabel(L10n::text(QStringLiteral("默认保存格式与导出配置（与导出界面共用）")),
                                      StudioTheme::Role::primaryText, StudioFonts::system(13, QFont::DemiBold), this));
    exportOptionsView_ = new ExportFormatOptionsView(true, true, this);
    // Filled before the connections are made, so this first load cannot reach the store as an
    // edit.
    exportOptionsView_->setOptions(settings->exportOptions());
    connect(exportOptionsView_, &ExportFormatOptionsView::optionsEdited, settings, &CaptureSettingsStore::setExportOptions);
    // Using the view as context ends this connection when the view is destroyed.
    connect(settings, &CaptureSettingsStore::exportOptionsChanged, exportOptionsView_,
            [this, settings] { exportOptionsView_->setOptions(settings->exportOptions()); });
    column->addWidget(exportOptionsView_);
    column->addStretch();
}
