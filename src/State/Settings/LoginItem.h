#pragma once

#include <memory>

class AutostartStore;

// Starting Korvane at login, as far as the settings store needs it: whether it can be used at all,
// what the system says now, and the change the user asked for (a refusal goes to the log; the
// store then shows what the system really did).
class LoginItem {
public:
    explicit LoginItem(std::shared_ptr<AutostartStore> autostart) : autostart_(std::move(autostart)) {}

    bool isAvailable() const;
    bool isEnabled() const;
    void apply(bool on);

private:
    std::shared_ptr<AutostartStore> autostart_;
};
