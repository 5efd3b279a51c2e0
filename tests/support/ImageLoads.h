#pragma once

#include "State/ImageLoader.h"
#include "support/HangFence.h"

#include <QTest>

// Runs the event loop until the loader has handed out every picture of its load.
inline bool waitForImages(const ImageLoader& loader, int timeoutMilliseconds = 60000) {
    return QTest::qWaitFor([&loader] { return !loader.isLoading(); }, hangFence(timeoutMilliseconds));
}
