/*
 * Fills one engine with the game's component types by calling the registration function of each
 * module in turn; the engine passed in is the only state involved.
 */
#include "game/register.h"

#include "audio/register.h"
#include "board/register.h"
#include "dialogs/register.h"
#include "editor/register.h"
#include "keyboard/register.h"
#include "level_screen/register.h"
#include "localisation/register.h"
#include "map/register.h"
#include "platform/engine.h"
#include "platform/render/ui_click_feedback.h"
#include "progress/register.h"
#include "services/register.h"
#include "shop/register.h"
#include "settings_window/register.h"
#include "social/register.h"
#include "tutorial/register.h"

namespace teatime {

// A module's components reach the engine here only through its call in this list, so a new module
// needs both its include and its call.
void RegisterGameComponents(Engine& engine) {
    // The one component registered directly by name; the others go through their module's
    // function.
    engine.RegisterComponent<UiClickFeedback>("ui_click_feedback");
    RegisterBoardComponents(engine);
    RegisterLevelScreenComponents(engine);
    RegisterDialogComponents(engine);
    RegisterProgressComponents(engine);
    RegisterMapComponents(engine);
    RegisterAudioComponents(engine);
    RegisterLocalisationComponents(engine);
    RegisterServicesComponents(engine);
    RegisterShopComponents(engine);
    RegisterEditorComponents(engine);
    RegisterSocialComponents(engine);
    RegisterTutorialComponents(engine);
    RegisterSettingsWindowComponents(engine);
    RegisterKeyboardComponents(engine);
}

} // namespace teatime
