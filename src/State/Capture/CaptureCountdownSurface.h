#pragma once

// The countdown panel on screen; destroying it takes it down.
class CaptureCountdownSurface {
public:
    virtual ~CaptureCountdownSurface() = default;
    virtual void setNumber(int number) = 0;
};
