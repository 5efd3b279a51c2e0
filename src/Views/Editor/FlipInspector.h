#pragma once

#include <QWidget>

class EditorViewModel;

// The flip tool's panel: two large buttons that mirror the whole image at once.
class FlipInspector : public QWidget {
    Q_OBJECT
public:
    explicit FlipInspector(EditorViewModel& vm, QWidget* parent = nullptr);
};
