#pragma once

#include "Models/TooltipPlacement.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioTheme.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;

// Reports a widget's width whenever it changes by more than half a point.
class StudioWidthObserver : public QObject {
    Q_OBJECT
public:
    StudioWidthObserver(QWidget* widget, std::function<void(double)> onWidth);
    static bool shouldReport(double newWidth, double current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(double)> onWidth_;
    double reported_ = 0;
};

// The frame of every bar: a fixed height on a background colour, filling the width it is given,
// measuring that width for the overflow rules; content wider than the bar is cut off.
class StudioFixedBarContainer : public QWidget {
    Q_OBJECT
public:
    StudioFixedBarContainer(double height, StudioTheme::Role background, QWidget* parent = nullptr);
    void setContent(QWidget* content);
    double measuredWidth() const { return measuredWidth_; }

signals:
    void measuredWidthChanged(double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    StudioTheme::Role background_;
    QPointer<QWidget> content_;
    double measuredWidth_ = 0;
};

// A bar button: icon and title at full density, the icon alone when compact.
class StudioResponsiveButton : public StudioBorderedButton {
    Q_OBJECT
public:
    StudioResponsiveButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr);
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

private:
    QString title_;
    bool compact_ = false;
};

// The ellipsis button that opens a bar's overflow menu.
class StudioOverflowMenuButton : public StudioButton {
    Q_OBJECT
public:
    StudioOverflowMenuButton(double height, const QString& helpText, StudioTooltipEdge edge, QWidget* parent = nullptr);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override { return {28, int(height_)}; }

    struct Look {
        QColor glyph;
        QColor fill;
        QColor outline;
    };
    Look look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double height_;
    bool highlighted_ = false;
    QMenu* menu_;
};

// Starts offline text recognition of the selection or the whole image.
class ImageOCRButton : public StudioBorderedButton {
    Q_OBJECT
public:
    explicit ImageOCRButton(QWidget* parent = nullptr);
    void setState(bool hasSelection, bool busy, bool available);
    QString tooltipText() const;

private:
    bool hasSelection_ = false;
    bool busy_ = false;
    bool available_ = true;
};
