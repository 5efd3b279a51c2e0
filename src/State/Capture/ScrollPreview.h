#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

// What the scrolling capture's panel shows. The session writes it, the panel reads it; a setter
// given the value already held stores nothing and announces nothing.
class ScrollPreview final : public QObject {
    Q_OBJECT
public:
    explicit ScrollPreview(QObject* parent = nullptr);

    QString status() const { return status_; }
    const QImage& preview() const { return preview_; }  // null before the first one
    bool copied() const { return copied_; }
    bool seeking() const { return seeking_; }
    QSizeF sourceSize() const { return sourceSize_; }
    QSizeF panelSize() const { return panelSize_; }
    int offset() const { return offset_; }
    int height() const { return height_; }
    bool paused() const { return paused_; }
    bool limited() const { return limited_; }
    bool busy() const { return busy_; }

    void setStatus(const QString& status);
    // Images compare by identity: a new render is a change even when its pixels are the same.
    void setPreview(const QImage& preview);
    void setCopied(bool copied);
    void setSeeking(bool seeking);
    void setSourceSize(QSizeF size);
    void setPanelSize(QSizeF size);
    void setOffset(int offset);
    void setHeight(int height);
    void setPaused(bool paused);
    void setLimited(bool limited);
    void setBusy(bool busy);

signals:
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);

    QString status_;
    QImage preview_;
    bool copied_ = false;
    bool seeking_ = false;
    QSizeF sourceSize_{0, 0};
    QSizeF panelSize_{300, 180};
    int offset_ = 0;
    int height_ = 0;
    bool paused_ = false;
    bool limited_ = false;
    bool busy_ = false;
};
