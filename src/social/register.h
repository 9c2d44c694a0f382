#pragma once

namespace teatime {

class Engine;

// Makes the social-network manager "fb_manager" and the screen tools "mouse_folover" and
// "screenshoter" known to scene data.
void RegisterSocialComponents(Engine& engine);

} // namespace teatime
