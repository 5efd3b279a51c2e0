/*
 * Keeps an icon on the desktop's panel and fills its context menu from a provider function. The
 * constructor wires the two together: an appearance change repaints the icon, and opening the menu
 * asks the provider again, so titles, enabled states and actions are those of that moment. The
 * connections use the menu as their context object and end with it.
 */
#include "Views/Capture/CaptureTrayIcon.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioAppearance.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>

namespace {

QIcon symbolIcon(const QString& symbol, const QColor& colour) {
    return QIcon(SymbolIcons::pixmap(symbol, 16, colour, qApp->devicePixelRatio()));
}

}  // namespace

CaptureTrayIcon::CaptureTrayIcon(EntryProvider entries) : entries_(std::move(entries)) {
    paintIcon();
    QObject::connect(&StudioAppearance::shared(), &StudioAppearance::appearanceChanged, &menu_,
                     [this] { paintIcon(); });
    icon_.setToolTip(L10n::text(QStringLiteral("Korvane — 截屏、贴图与图片编辑")));
    menu_.setTitle(QStringLiteral("Korvane"));
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] { rebuild(); });
    // Gives the menu its rows before aboutToShow has fired for the first time.
    rebuild();
    icon_.setContextMenu(&menu_);
    // A left click (or the tray host's Activate) opens the same menu as a right click.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &menu_, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other activation reasons are left alone, and an open menu is not popped up again.
        if (reason != QSystemTrayIcon::Trigger || menu_.isVisible()) return;
        const QRect area = icon_.geometry();
        // Where the platform reports no usable icon geometry, the menu opens at the pointer.
        menu_.popup(area.isValid() ? area.bottomLeft() : QCursor::pos());
    });
    icon_.show();
}

void CaptureTrayIcon::paintIcon() {
    // The icon stands on the desktop's panel, which keeps the desktop's look when Korvane's
    // windows are set to the other one.
    const QColor ink = StudioAppearance::shared().desktopIsDark() ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x23, 0x23, 0x23);
    icon_.setIcon(symbolIcon(QStringLiteral("viewfinder"), ink));
}

void CaptureTrayIcon::rebuild() {
    menu_.clear();
    // Row symbols lie on the menu, so they take its text colour, not the ink of the panel icon.
    const QColor colour = menu_.palette().color(QPalette::WindowText);
    for (const TrayMenuEntry& entry : entries_()) {
        if (entry.isSeparator()) {
            menu_.addSeparator();
            continue;
        }
        QAction* const action = menu_.addAction(entry.title);
        if (!entry.symbol.isEmpty()) action->setIcon(symbolIcon(entry.symbol, colour));
        action->setShortcut(entry.shortcut);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(entry.enabled);
        QObject::connect(action, &QAction::triggered, &menu_, entry.action);
    }
}
