/*
 * Translates the stored appearance mode into a preference on the shared StudioAppearance.
 */
#include "Views/Common/AppAppearanceApplier.h"

#include "Views/Common/StudioAppearance.h"

#include <QApplication>

namespace AppAppearanceApplier {

void apply(AppAppearanceMode mode) {
    // The cast also fails for an application object without widgets, not just for a null one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const auto scheme = AppAppearanceModes::colorScheme(mode);
    // An empty scheme means following the system; it is tested first because the next test
    // dereferences it.
    StudioAppearance::shared().setPreference(!scheme                        ? StudioAppearance::Preference::system
                                             : *scheme == ColorScheme::dark ? StudioAppearance::Preference::dark
                                                                            : StudioAppearance::Preference::light);
}

}  // namespace AppAppearanceApplier
