#pragma once

#include "Models/Editor/AnnotationStyles.h"

#include <QWidget>

class QComboBox;

// The pop-up that chooses how blur and erase regions are covered, labelled "模式".
class BlurModePicker : public QWidget {
    Q_OBJECT
public:
    explicit BlurModePicker(QWidget* parent = nullptr);

    // Shows a mode without reporting it.
    void setMode(BlurEraseMode mode);
    BlurEraseMode mode() const;
    QComboBox* comboBox() const { return combo_; }

signals:
    void modeChosen(BlurEraseMode mode);

private:
    QComboBox* combo_;
};
