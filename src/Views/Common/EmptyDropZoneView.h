#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class StudioBorderedButton;

// The empty-state card of a page: icon plate, title, subtitle, a primary and an optional secondary
// button, in a dashed rounded outline, at most 420 points wide. Texts come from the page, already
// translated; the card handles no drops itself.
class EmptyDropZoneView : public QWidget {
    Q_OBJECT
public:
    EmptyDropZoneView(const QString& icon, const QString& title, const QString& subtitle, const QString& buttonTitle,
                      const std::optional<QString>& secondaryActionTitle, std::function<void()> onPrimaryAction,
                      std::function<void()> onSecondaryAction = {}, QWidget* parent = nullptr);

    StudioBorderedButton* primaryButton() const { return primary_; }
    // Takes the width offered, up to 420 points with its padding.
    QSize sizeHint() const override;
    // Down to its widest button: narrower, the buttons stack and the texts wrap.
    QSize minimumSizeHint() const override;
    StudioBorderedButton* secondaryButton() const { return secondary_; }

    static constexpr int maximumCardWidth = 420;
    static constexpr int contentPadding = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int sideBySideButtonsWidth() const;

    class QLabel* title_ = nullptr;
    class QLabel* subtitle_ = nullptr;
    class QBoxLayout* buttons_ = nullptr;
    StudioBorderedButton* primary_ = nullptr;
    StudioBorderedButton* secondary_ = nullptr;
};
