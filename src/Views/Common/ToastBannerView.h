#pragma once

#include <QString>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <optional>

// The dark capsule that shows one transient message over a page.
class ToastBannerView : public QWidget {
    Q_OBJECT
public:
    explicit ToastBannerView(const QString& message = {}, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const { return message_; }
    QSize sizeHint() const override;

    // Shows the banner rising from the bottom edge of its parent with a fade; `dismiss` reverses it.
    void present(QWidget* host);
    void dismiss();
    // Shows the message over the host in place of the banner held in `banner`, or lets it go.
    static void sync(QPointer<ToastBannerView>& banner, const std::optional<QString>& message, QWidget* host);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the banner rests over the host: centred, above the bottom edge.
    QPoint restingPosition() const;

    QString message_;
    QPointer<QPropertyAnimation> rise_;
    bool leaving_ = false;
};
