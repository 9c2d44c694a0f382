#pragma once

// The owner of the localised texts. Created with the first scene and kept alive, it reads every
// language table named in its settings and picks one at creation: the device's language when
// `auto` is set, else `forse_lang`, falling back to `default_lang` (English); a language the player
// chose in the settings wins over these, and a run's "--lang" over that. A new device language takes
// effect at the next start; a language chosen in the settings at once (SetLanguage).
//
// Screens read cur_lang.worlds[id] and cur_lang.dialoges[id] directly.

#include <cstdint>
#include <string>
#include <vector>

#include "localisation/localisation.h"
#include "platform/scene/component.h"

namespace teatime {

class localizator : public Component {
  public:
    bool auto_ = true; // "auto" in the scene
    int32_t forse_lang = 10;
    int32_t default_lang = 10;
    Localisation cur_lang;
    std::vector<Localisation> localisations;

    // "localisations": resource names of the tables ("localisation/en"), read through the resource loader.
    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void OnDestroy() override;

    // The engine's localizator: the first made of those still in the scene, found without a search of
    // the scene (labels ask for it every time they are shown); null when there is none.
    static localizator* Of(const Engine& engine);

    // Whether a table of language `lang` was read.
    bool HasLanguage(int32_t lang) const;
    // Switches to the table of `lang` and refills every label; false (nothing changes) without one.
    bool SetLanguage(int32_t lang);

    // The word with id `id` of the chosen language; "" (and a log line) for an id it does not have.
    const std::string& Word(int32_t id) const;

  private:
    std::vector<std::string> table_names_;
};

} // namespace teatime
