#pragma once

// The lives and reward countdowns. One long-lived object runs them: they count down once per
// second while the game runs, keep their remaining time in the preferences store, and at start-up
// are credited with the time the game was closed, measured on the device's uptime clock (time
// asleep counts; changing the date and time earns nothing).
//
// The lives timer is idle (unlocked) while lives are full; spending the first life starts it, each
// run-out grants a life and starts the next period until lives are full again. A reward timer runs
// out and stays unlocked until its reward is taken, then counts its next period.

#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "progress/timer.h"

namespace teatime {

class loading_manager;
class PrefsStore;

class main_timer : public Component {
  public:
    std::vector<Timer> timers; // from the scene: which timers exist and their periods
    TimeSpan elapsed_time{0};  // credited at start-up
    float timer = 0;           // seconds since the last tick
    TimeSpan one_second = std::chrono::seconds(1);

    // "timers": [{"type": "lifes", "waiting_minutes": 30, "reward_count": 0, "unlock_on_start": false}]
    void ReadSettings(SettingsReader& settings) override;
    // Survives scene changes, credits the time since the last run and loads the stored timers. The
    // player's profile must be loaded first: the credit can grant lives.
    void Awake() override;
    void Update() override;

    // The first lives timer; an empty one (not in the list) when there is none.
    Timer GetLifesTimer() const;
    // Whether the first timer of type `t` has run out; false when there is none.
    bool GetRewardUnlocked(TimerType t) const;
    // Locks every unlocked timer of type `t` again; its countdown resumes from where it stands.
    void UseReward(TimerType t);
    // Lives are full: the lives timer goes idle with a full period loaded.
    void ResetLifeTimer();

    void UnlockReward(Timer& t);
    void LoadTimers();
    void LoadLifes(TimeSpan et, TimeSpan allt, Timer& t);
    void CalcElapsedTime();
    // The device's uptime in milliseconds.
    int64_t GetElapsedTime() const;

    // One tick: every locked timer loses one second.
    void Tick();

  private:
    PrefsStore* Prefs() const;
    loading_manager* Manager() const;
    void Store(const Timer& t);
};

} // namespace teatime
