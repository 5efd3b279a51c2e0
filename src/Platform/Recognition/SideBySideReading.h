#pragma once

#include "Platform/Recognition/TesseractEnginePool.h"

#include <functional>
#include <span>

class QThreadPool;

namespace tesseract {
class TessBaseAPI;
}

// Readings a line needs at one point (stretches of it read again at other sizes), done side by side
// where the pool has an engine to spare: this thread's engine reads them in order, and an engine of
// the pool given back meanwhile (a reader done with its lines) reads the next ones beside it, on a
// thread of `threads` free at once. Nothing waits for an engine or a thread: with none to spare,
// this thread's engine reads them all. Each reading gets the engine it runs on; what it reads is the
// same on any engine of the model.
namespace SideBySideReading {

using Reading = std::function<void(tesseract::TessBaseAPI& engine)>;

void run(tesseract::TessBaseAPI& own, TesseractEnginePool& pool, QThreadPool& threads,
         std::span<const Reading> readings);

}  // namespace SideBySideReading
