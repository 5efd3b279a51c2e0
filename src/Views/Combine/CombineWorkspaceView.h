#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class CombineBottomBar;
class CombineFilmstrip;
class CombinePreviewStage;
class CombineViewModel;

// The combine mode's page: the preview stage, the filmstrip while there are pictures, and the
// bottom bar, with hairlines between them. Files dropped anywhere on it are appended.
class CombineWorkspaceView : public QWidget {
    Q_OBJECT
public:
    CombineWorkspaceView(CombineViewModel& vm, std::function<void()> onCopyOutput,
                         std::function<void()> onRequestExport, std::function<void()> onSendToEditor,
                         QWidget* parent = nullptr);

    CombinePreviewStage* stage() const { return stage_; }
    CombineFilmstrip* filmstrip() const { return filmstrip_; }
    CombineBottomBar* bottomBar() const { return bottomBar_; }
    QWidget* filmstripDivider() const { return filmstripDivider_; }

private:
    void refresh();

    QPointer<CombineViewModel> vm_;
    CombinePreviewStage* stage_;
    QWidget* filmstripDivider_;
    CombineFilmstrip* filmstrip_;
    CombineBottomBar* bottomBar_;
};
