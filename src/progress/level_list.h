#pragma once

// The map screen's plain stand-in: a list of the open levels with their stars, the player's lives
// and coins, and a play button that starts the frontier level. It talks to loading_manager exactly
// as the full map does: "LevelForLoad" names the level, and the load goes through LoadLevel.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/scene_data.h"
#include "progress/counters_view.h"

namespace teatime {

class UiText;
class loading_manager;
class localizator;

class level_list : public Component, public counters_view {
  public:
    // Settings: where rows go, the row template (a ui_text at its root), the labels it fills.
    ObjectRef rows;
    TemplateRef row;
    float row_step = 120;  // canvas pixels between rows
    int shown_levels = 10; // the frontier and the levels just before it
    Handle<UiText> lives_text;
    Handle<UiText> coins_text;
    Handle<UiText> status_text;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The play button: starts the frontier level, or says there are no lives left.
    void PlayFrontier();

    void RefreshMoney() override;
    void RefreshLifesCount() override;

  private:
    loading_manager* Manager();
    std::string Word(int id, const std::string& fallback);
    void BuildRows();
    // How many of the open levels the map offers: those the level collection holds.
    int OfferedLevels(const loading_manager& lm) const;

    Handle<loading_manager> lm_;
    Handle<localizator> loc_;
    bool starting_ = false;
};

// "★★☆" for 2 stars of 3.
std::string StarsText(int stars);
// "12:05" for a remaining time, whole seconds rounded up so that 0:00 means ready.
std::string CountdownText(int64_t milliseconds);

} // namespace teatime
