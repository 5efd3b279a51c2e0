#pragma once

#include "support/KorvaneInstance.h"

#include <QTemporaryDir>

#include <functional>

#include <string>

// A folder of 20,000 pictures, as a camera card's copy fills one: 20 different 800 × 600 JPEGs
// hard-linked under IMG_00000.jpg … IMG_19999.jpg, so every name is its own thumbnail.
class LargeFolder {
public:
    static constexpr int pictureCount = 20000;

    LargeFolder();
    bool isValid() const { return valid_; }
    QString path() const { return pictures_.path(); }

private:
    QTemporaryDir pictures_;
    QTemporaryDir sources_;
    bool valid_ = false;
};

// Browses the folder in Korvane's main window as a hurried user does: End and Home while it is still
// being listed, End, Home and End, the wheel up and down as fast as it turns, Home, two pages down
// and End. After each step `handled` waits until the window has answered something sent after it
// (X delivers in order, so the step's input was handled first); false when it never did, with the
// step in `failed`.
bool browseThrough(const KorvaneInstance::Window& window, const std::function<bool()>& handled, std::string* failed);
