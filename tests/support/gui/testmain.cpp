/*
 * Prepares the surroundings of a widget test in two steps, before and after the application object
 * is made.
 */
#include "testmain.h"

#include "engine/settings.h"
#include "platform/formatsettings.h"
#include "support/gui/recorders.h"

namespace TestMain {

void beforeApplication()
{
    // Qt picks its platform while the application object is constructed, so a later change would
    // have no effect.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void afterApplication()
{
    TApplication::SetExceptionHandler(Recorders::recordError);
    FormatSettings() = TFormatSettings();
    VideoStandard = "PAL";
}

} // namespace TestMain
