#pragma once

#include <QPlainTextEdit>

#include <functional>

struct RGBAColor;

// The plain text area of the in-place text editor. Return commits, Shift+Return inserts a line
// feed, and while an input method is composing, Return only confirms the composition. Every edit
// is reported as the whole text.
class InlineAnnotationTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit InlineAnnotationTextView(const QString& text, QWidget* parent = nullptr);

    // Font size in points on screen; the annotation's own typeface, so the box does not jump at commit.
    void setTextStyle(double fontSize, bool bold, const RGBAColor& color);
    bool isComposing() const { return !preedit_.isEmpty(); }

    std::function<void(const QString&)> onTextChanged;
    std::function<void()> onCommit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString preedit_;
};
