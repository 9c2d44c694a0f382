#include "localisation/localizator.h"

#include <algorithm>

#include "localisation/get_my_text.h"
#include "options/player_options.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"
#include "platform/scene/settings_reader.h"
#include "platform/settings/settings.h"

namespace teatime {

void localizator::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("auto", auto_);
    settings.Get("forse_lang", forse_lang);
    settings.Get("default_lang", default_lang);
    settings.Get("localisations", table_names_);
}

void localizator::Awake() {
    Engine& engine = GetEngine();
    engine.DontDestroyOnLoad(&Object());
    // The first one made is the one every label reads; it is known to the engine until it goes.
    if (engine.Get<localizator>() == nullptr) {
        engine.Provide<localizator>(this);
    }
    if (const auto* resources = engine.Get<files::ResourceLoader>()) {
        for (const auto& name : table_names_) {
            const auto text = resources->LoadText(name);
            if (!text) {
                Log("Localisation: no table \"" + name + "\"", LogSeverity::warning);
                continue;
            }
            std::string error;
            if (auto table = ParseLocalisation(*text, name, &error)) {
                localisations.push_back(std::move(*table));
            } else {
                Log("Localisation: " + error);
            }
        }
    } else if (!table_names_.empty()) {
        Log("Localisation: no resource loader; no texts can be shown", LogSeverity::error);
    }
    const Device* device = engine.Get<Device>();
    const int32_t system_lang = static_cast<int32_t>(device ? device->SystemLanguage() : Language::english);
    cur_lang = ChooseLocalisation(localisations, auto_, forse_lang, default_lang, system_lang);
    // The language the player chose in the settings, unless this run was given one with --lang.
    const Settings* run = engine.Get<Settings>();
    const std::optional<int32_t> chosen = CurrentOptions(engine).language;
    if (chosen && (run == nullptr || !run->lang) && HasLanguage(*chosen)) {
        cur_lang = ChooseLocalisation(localisations, false, *chosen, default_lang, system_lang);
    }
    if (cur_lang.worlds.empty()) {
        Log("Localisation: no table for the default language " + std::to_string(default_lang),
            LogSeverity::error);
    }
}

void localizator::OnDestroy() {
    Engine& engine = GetEngine();
    if (engine.Get<localizator>() == this) {
        // The next in the scene, if there is one, takes over (this one is passed over: it is being disposed of).
        engine.Provide<localizator>(engine.FindObjectOfType<localizator>(true));
    }
}

localizator* localizator::Of(const Engine& engine) {
    localizator* known = engine.Get<localizator>();
    if (known != nullptr && known->Object().IsDestroyed()) {
        // Destroyed and going at the end of the frame: a search passes it over already.
        return engine.FindObjectOfType<localizator>(true);
    }
    return known;
}

bool localizator::HasLanguage(int32_t lang) const {
    return std::any_of(localisations.begin(), localisations.end(),
                       [lang](const Localisation& table) { return table.lang == lang; });
}

bool localizator::SetLanguage(int32_t lang) {
    if (!HasLanguage(lang)) {
        return false;
    }
    const int32_t system_lang = cur_lang.lang;
    cur_lang = ChooseLocalisation(localisations, false, lang, default_lang, system_lang);
    // Every label on screen, shown or hidden, takes the new word now.
    for (get_my_text* label : GetEngine().FindObjectsOfType<get_my_text>(true)) {
        label->GetMyText();
    }
    return true;
}

const std::string& localizator::Word(int32_t id) const {
    if (id >= 0 && static_cast<size_t>(id) < cur_lang.worlds.size()) {
        return cur_lang.worlds[static_cast<size_t>(id)];
    }
    Log("Localisation: no word " + std::to_string(id) + " in language " + std::to_string(cur_lang.lang),
        LogSeverity::warning);
    static const std::string kNone;
    return kNone;
}

} // namespace teatime
