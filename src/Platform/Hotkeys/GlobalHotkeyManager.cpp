/*
 * Holds the wanted hot keys, tries to grab each from the backend, and records which were obtained
 * and which were refused. Presses come back as keycode and modifiers, are matched to a
 * registration id, and are delivered later from the event loop. Each change of bindings or
 * suspension first settles these records and then emits registrationsChanged, so a listener can
 * read the new lists at once.
 */
#include "Platform/Hotkeys/GlobalHotkeyManager.h"

#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/Hotkeys/XcbHotkeyBackend.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Goes through the same table as the bindings: stored code 53 is evdev code 1, which gives X
// keycode 9.
constexpr std::uint32_t escapeKeyCode = 53;

// Grabs nothing: the manager keeps working without an X server.
class NoHotkeys final : public HotkeyBackend {
public:
    bool grab(std::uint32_t, std::uint16_t) override { return false; }
    void ungrab(std::uint32_t, std::uint16_t) override {}
};

}  // namespace

GlobalHotkeyManager& GlobalHotkeyManager::shared() {
    static GlobalHotkeyManager* instance = [] {
        std::unique_ptr<HotkeyBackend> backend = XcbHotkeyBackend::open();
        if (!backend) backend = std::make_unique<NoHotkeys>();
        // Lives until the process ends, like the grabs themselves; parented to the application.
        return new GlobalHotkeyManager(std::move(backend), QCoreApplication::instance());
    }();
    return *instance;
}

GlobalHotkeyManager::GlobalHotkeyManager(std::unique_ptr<HotkeyBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
    // The backend reports raw key data only; the mapping to actions stays in this class.
    backend_->onPressed = [this](std::uint32_t keycode, std::uint16_t modifiers) { pressed(keycode, modifiers); };
}

GlobalHotkeyManager::~GlobalHotkeyManager() {
    unregisterAll();
    disarmScrollEscape();
    backend_->onPressed = nullptr;
}

void GlobalHotkeyManager::updateBindings(const Bindings& bindings) {
    currentBindings_ = bindings;
    if (!suspended_) reregisterAll();
    // Emitted even while suspended, when the new bindings were stored but nothing was grabbed.
    emit registrationsChanged();
}

void GlobalHotkeyManager::setSuspended(bool suspended) {
    // A repeated call with the same value neither regrabs nor emits. Calls do not nest: one
    // `false` ends the suspension however many `true` calls came before.
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (suspended)
        unregisterAll();
    else
        reregisterAll();
    emit registrationsChanged();
}

void GlobalHotkeyManager::reregisterAll() {
    unregisterAll();
    // The map is walked in key order, so of two actions bound to the same combination the one that
    // sorts first gets the grab.
    for (const auto& [action, combo] : currentBindings_) {
        const auto keycode = KeyCodeTable::xKeycode(combo.keyCode);
        if (!keycode) continue;
        const Grab grab{*keycode, KeyCodeTable::xModifierMask(combo.carbonModifiers)};
        // One combination fires one action; a second binding of it cannot be registered.
        const bool taken = std::any_of(registered_.cbegin(), registered_.cend(),
                                       [&](const auto& entry) { return entry.second == grab; }) ||
                           escape_ == grab;
        // A duplicate among our own bindings, or a clash with the armed Escape, is left out
        // silently; only a refusal by the backend is listed as unavailable.
        if (taken) continue;
        if (!backend_->grab(grab.keycode, grab.modifiers)) {
            unavailable_.push_back(action);
            continue;
        }
        registered_[action] = grab;
        idToAction_[CaptureActionKinds::hotkeyRegistrationID(action)] = action;
    }
}

void GlobalHotkeyManager::unregisterAll() {
    for (const auto& [action, grab] : registered_) backend_->ungrab(grab.keycode, grab.modifiers);
    registered_.clear();
    idToAction_.clear();
    // Cleared with the grabs, which keeps the list empty during suspension and stops refusals from
    // piling up over repeated registrations.
    unavailable_.clear();
}

void GlobalHotkeyManager::armScrollEscape(std::function<void()> callback) {
    if (escape_) backend_->ungrab(escape_->keycode, escape_->modifiers);
    escape_.reset();
    scrollEscape_ = std::move(callback);
    // Modifier mask 0 asks for Escape pressed alone. The callback is stored even if the grab
    // fails, but isScrollEscapeArmed() then reports false.
    const auto keycode = KeyCodeTable::xKeycode(escapeKeyCode);
    // The outcome is not examined: without the grab, Escape simply does not reach us.
    if (keycode && backend_->grab(*keycode, 0)) escape_ = Grab{*keycode, 0};
}

void GlobalHotkeyManager::disarmScrollEscape() {
    if (escape_) backend_->ungrab(escape_->keycode, escape_->modifiers);
    escape_.reset();
    scrollEscape_ = nullptr;
}

std::vector<CaptureActionKind> GlobalHotkeyManager::registeredActions() const {
    std::vector<CaptureActionKind> actions;
    for (const auto& entry : registered_) actions.push_back(entry.first);
    return actions;
}

// Matches against the grabs held at the moment of the press; a combination that is no longer
// registered is dropped here. Only the id is queued, not the action or its callback.
void GlobalHotkeyManager::pressed(std::uint32_t keycode, std::uint16_t modifiers) {
    const Grab grab{keycode, modifiers};
    std::optional<std::uint32_t> id;
    if (escape_ == grab) id = CaptureActionKinds::scrollEscapeRegistrationID;
    for (const auto& [action, registered] : registered_) {
        if (!id && registered == grab) id = CaptureActionKinds::hotkeyRegistrationID(action);
    }
    if (!id) return;
    // Handled after the key event has returned, never inside its dispatch.
    QMetaObject::invokeMethod(
        this, [this, pressedID = *id] { handlePressed(pressedID); }, Qt::QueuedConnection);
}

void GlobalHotkeyManager::handlePressed(std::uint32_t id) {
    if (id == CaptureActionKinds::scrollEscapeRegistrationID) {
        if (scrollEscape_) scrollEscape_();
        return;
    }
    if (suspended_) return;
    // The id may have lost its action since the press, for example when its binding was removed,
    // and the press is then ignored.
    const auto it = idToAction_.find(id);
    if (it != idToAction_.end() && onTrigger) onTrigger(it->second);
}
