#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

// A double click on the header band does what the user chose for title bars: minimise, maximise
// and back, or nothing.
class TitlebarDoubleClickMonitor : public QObject {
    Q_OBJECT
public:
    enum class Action { none, minimize, zoom };

    TitlebarDoubleClickMonitor(QWidget* band, QWidget* window);

    // "None" → nothing, "Minimize" → minimise, any other text → zoom; no text: minimise when the
    // minimise flag is set, else zoom.
    static Action action(const std::optional<QString>& actionOnDoubleClick,
                         std::optional<bool> miniaturizeOnDoubleClick);
    // The desktop's title-bar double-click choice, as far as it is known.
    static Action desktopAction();

    void perform(Action action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> band_;
    QPointer<QWidget> window_;
};
