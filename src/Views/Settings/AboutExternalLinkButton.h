#pragma once

#include "Views/Common/StudioButton.h"

#include <QUrl>

// A link in the about tab: accent text, underlined while hovered, with the pointing-hand cursor;
// a click opens the address in the user's browser.
class AboutExternalLinkButton : public StudioButton {
    Q_OBJECT

public:
    AboutExternalLinkButton(const QString& title, const QUrl& url, QWidget* parent = nullptr);

    QUrl url() const { return url_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QUrl url_;
};
