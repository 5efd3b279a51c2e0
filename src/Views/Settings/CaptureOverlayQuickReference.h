#pragma once

#include <QWidget>

// The capture overlay's keys and gestures in two columns, entries in reading order: read-only.
class CaptureOverlayQuickReference : public QWidget {
    Q_OBJECT

public:
    explicit CaptureOverlayQuickReference(QWidget* parent = nullptr);
};
