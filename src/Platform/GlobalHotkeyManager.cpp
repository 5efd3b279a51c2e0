/*
 * Keeps system-wide key grabs in step with a table of bindings and calls back when one is pressed.
 * A press arrives through the backend's onPressed, is turned into a registration id by pressed(),
 * and reaches handlePressed() through the event loop. The grabs and the id map are rebuilt
 * together, whereas the Escape grab has its own arm and disarm calls and is not touched by
 * suspension.
 */
#include "Platform/GlobalHotkeyManager.h"

#include "Platform/KeyCodeTable.h"
#include "Platform/XcbHotkeyBackend.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// A stored key code, not an X keycode; KeyCodeTable translates it before the grab.
constexpr std::uint32_t escapeKeyCode = 53;

// Grabs nothing: the manager keeps working without an X server.
class NoHotkeys final : public HotkeyBackend {
public:
    bool grab(std::uint32_t, std::uint16_t) override { return false; }
    void ungrab(std::uint32_t, std::uint16_t) override {}
};

}  // namespace

// The first call chooses the backend and the parent for good, so the application object has to
// exist by then for the manager to be parented to it.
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
    : QObject(parent), m_backend(std::move(backend)) {
    m_backend->onPressed = [this](std::uint32_t keycode, std::uint16_t modifiers) { pressed(keycode, modifiers); };
}

// Grabs are given back while the backend still exists, and the handler goes last because it
// captures `this`.
GlobalHotkeyManager::~GlobalHotkeyManager() {
    unregisterAll();
    disarmScrollEscape();
    m_backend->onPressed = nullptr;
}

void GlobalHotkeyManager::updateBindings(const Bindings& bindings) {
    m_currentBindings = bindings;
    // While suspended the bindings are only stored; the end of the suspension grabs them.
    if (!m_suspended) reregisterAll();
}

void GlobalHotkeyManager::setSuspended(bool suspended) {
    if (suspended == m_suspended) return;
    m_suspended = suspended;
    if (suspended) unregisterAll();
    else reregisterAll();
}

void GlobalHotkeyManager::reregisterAll() {
    // Old grabs have to go first: a combination moved from one action to another would otherwise
    // still be found in m_registered and be skipped as taken.
    unregisterAll();
    for (const auto& [action, combo] : m_currentBindings) {
        const auto keycode = KeyCodeTable::xKeycode(combo.keyCode);
        if (!keycode) continue;
        const Grab grab{*keycode, KeyCodeTable::xModifierMask(combo.carbonModifiers)};
        // One combination fires one action; a second binding of it cannot be registered.
        const bool taken = std::any_of(m_registered.cbegin(), m_registered.cend(),
                                       [&](const auto& entry) { return entry.second == grab; }) ||
                           m_escape == grab;
        // A refused grab is not recorded, so unregisterAll gives back only combinations that were
        // obtained.
        if (taken || !m_backend->grab(grab.keycode, grab.modifiers)) continue;
        m_registered[action] = grab;
        m_idToAction[CaptureActionKinds::hotkeyRegistrationID(action)] = action;
    }
}

void GlobalHotkeyManager::unregisterAll() {
    for (const auto& [action, grab] : m_registered) m_backend->ungrab(grab.keycode, grab.modifiers);
    m_registered.clear();
    m_idToAction.clear();
}

void GlobalHotkeyManager::armScrollEscape(std::function<void()> callback) {
    // The earlier grab is released before a new one is requested, so m_escape describes at most
    // one grab and each successful grab gets its own ungrab.
    if (m_escape) m_backend->ungrab(m_escape->keycode, m_escape->modifiers);
    m_escape.reset();
    m_scrollEscape = std::move(callback);
    const auto keycode = KeyCodeTable::xKeycode(escapeKeyCode);
    // The outcome is not examined: without the grab, Escape simply does not reach us.
    if (keycode && m_backend->grab(*keycode, 0)) m_escape = Grab{*keycode, 0};
}

void GlobalHotkeyManager::disarmScrollEscape() {
    if (m_escape) m_backend->ungrab(m_escape->keycode, m_escape->modifiers);
    m_escape.reset();
    m_scrollEscape = nullptr;
}

std::vector<CaptureActionKind> GlobalHotkeyManager::registeredActions() const {
    std::vector<CaptureActionKind> actions;
    for (const auto& entry : m_registered) actions.push_back(entry.first);
    return actions;
}

void GlobalHotkeyManager::pressed(std::uint32_t keycode, std::uint16_t modifiers) {
    const Grab grab{keycode, modifiers};
    std::optional<std::uint32_t> id;
    // Escape is tested first and `!id` keeps the first match, so an action on the same combination
    // does not fire while Escape is armed.
    if (m_escape == grab) id = CaptureActionKinds::scrollEscapeRegistrationID;
    for (const auto& [action, registered] : m_registered) {
        if (!id && registered == grab) id = CaptureActionKinds::hotkeyRegistrationID(action);
    }
    if (!id) return;
    // Handled after the key event has returned, never inside its dispatch.
    QMetaObject::invokeMethod(this, [this, pressedID = *id] { handlePressed(pressedID); }, Qt::QueuedConnection);
}

// Bindings, suspension and callbacks may have changed while the call was queued, so they are
// looked at again here. Escape is handled before the suspension test and works regardless of it.
void GlobalHotkeyManager::handlePressed(std::uint32_t id) {
    if (id == CaptureActionKinds::scrollEscapeRegistrationID) {
        if (m_scrollEscape) m_scrollEscape();
        return;
    }
    if (m_suspended) return;
    const auto it = m_idToAction.find(id);
    if (it != m_idToAction.end() && onTrigger) onTrigger(it->second);
}
