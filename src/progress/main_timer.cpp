#include "progress/main_timer.h"

#include <string>

#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/settings_reader.h"
#include "progress/loading_manager.h"

namespace teatime {
namespace {

constexpr const char* kElapsedKey = "ElapsedTime";

std::string TimerKey(const Timer& t) {
    return std::string(TimerTypeName(t.type));
}
std::string UnlockKey(const Timer& t) {
    return TimerKey(t) + "_unlock";
}

TimeSpan FromMilliseconds(int64_t ms) {
    return std::chrono::milliseconds(ms);
}

} // namespace

void main_timer::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    for (const auto& item : settings.Items("timers")) {
        Timer t;
        item.GetEnum("type", t.type,
                     {{"lifes", TimerType::lifes},
                      {"wheel_reward", TimerType::wheel_reward},
                      {"wood_boxes", TimerType::wood_boxes}});
        item.Require("waiting_minutes", t.waiting_minutes);
        if (t.waiting_minutes <= 0) {
            item.Fail("waiting_minutes", "must be above 0");
        }
        item.Get("reward_count", t.reward_count);
        item.Get("unlock_on_start", t.unlock_on_start);
        timers.push_back(t);
    }
}

void main_timer::Awake() {
    GetEngine().DontDestroyOnLoad(&Object());
    CalcElapsedTime();
    LoadTimers();
}

void main_timer::Update() {
    // Lives refill on the player's clock, also while a window has slowed or stopped the board's time.
    timer += GetEngine().UnscaledDeltaTime();
    if (timer >= 1.0f) {
        timer = 0;
        Tick();
    }
}

PrefsStore* main_timer::Prefs() const {
    return GetEngine().Get<PrefsStore>();
}

loading_manager* main_timer::Manager() const {
    return GetEngine().FindObjectOfType<loading_manager>(true);
}

int64_t main_timer::GetElapsedTime() const {
    if (const Device* device = GetEngine().Get<Device>()) {
        return device->UptimeMs();
    }
    return SystemUptimeMs();
}

void main_timer::CalcElapsedTime() {
    const int64_t now = GetElapsedTime();
    Log(std::to_string(now));
    PrefsStore* prefs = Prefs();
    if (!prefs) {
        elapsed_time = TimeSpan::zero();
        return;
    }
    if (!prefs->Has(kElapsedKey)) {
        prefs->Set(kElapsedKey, StoredUptime(now));
    }
    const int32_t prev = prefs->Get(kElapsedKey);
    prefs->Set(kElapsedKey, StoredUptime(now));
    elapsed_time = FromMilliseconds(CreditedMilliseconds(now, prev));
}

void main_timer::Store(const Timer& t) {
    if (PrefsStore* prefs = Prefs()) {
        prefs->Set(TimerKey(t), StoredMilliseconds(t.cur_time));
    }
}

void main_timer::LoadTimers() {
    PrefsStore* prefs = Prefs();
    if (!prefs) {
        return;
    }
    for (Timer& t : timers) {
        const std::string key = TimerKey(t);
        if (prefs->Has(key)) {
            if (prefs->Has(UnlockKey(t))) {
                t.unlocked = true;
            }
            t.cur_time = FromMilliseconds(prefs->Get(key));
            if (t.type == TimerType::lifes) {
                LoadLifes(elapsed_time, t.Period(), t);
            } else {
                t.cur_time -= elapsed_time;
            }
        } else {
            prefs->Set(key, 0);
            t.cur_time = t.unlock_on_start ? TimeSpan::zero() : TimeSpan(t.Period());
        }
    }
}

void main_timer::LoadLifes(TimeSpan et, TimeSpan allt, Timer& t) {
    const LifeCredit credit = CreditLives(et, allt);
    if (credit.lives > 0) {
        Log(std::to_string(StoredMilliseconds(credit.remainder)));
    }
    t.cur_time -= credit.remainder;
    if (loading_manager* manager = Manager()) {
        manager->SetLife(credit.lives, false);
    }
}

void main_timer::Tick() {
    for (Timer& t : timers) {
        if (t.unlocked) {
            continue;
        }
        t.cur_time -= one_second;
        Store(t);
        if (t.cur_time <= TimeSpan::zero()) {
            UnlockReward(t);
        }
    }
    // The next start credits only the time after this tick: the seconds counted here were spent
    // already, and counting them again would hand out lives for time the player was playing.
    if (PrefsStore* prefs = Prefs()) {
        prefs->Set(kElapsedKey, StoredUptime(GetElapsedTime()));
    }
}

void main_timer::UnlockReward(Timer& t) {
    t.cur_time = t.Period();
    t.unlocked = true;
    Store(t);
    if (PrefsStore* prefs = Prefs()) {
        prefs->Set(UnlockKey(t), 1);
    }
    if (t.type == TimerType::lifes) {
        if (loading_manager* manager = Manager()) {
            manager->SetLife(1, true);
        }
    }
}

void main_timer::UseReward(TimerType type) {
    Log("use reward " + std::string(TimerTypeName(type)));
    for (Timer& t : timers) {
        if (t.unlocked && t.type == type) {
            Log("Lock " + std::string(TimerTypeName(type)));
            if (PrefsStore* prefs = Prefs()) {
                prefs->Delete(UnlockKey(t));
            }
            t.unlocked = false;
        }
    }
}

void main_timer::ResetLifeTimer() {
    for (Timer& t : timers) {
        if (t.type == TimerType::lifes) {
            t.cur_time = t.Period();
            Store(t);
            t.unlocked = true;
        }
    }
}

Timer main_timer::GetLifesTimer() const {
    for (const Timer& t : timers) {
        if (t.type == TimerType::lifes) {
            return t;
        }
    }
    return Timer{};
}

bool main_timer::GetRewardUnlocked(TimerType type) const {
    for (const Timer& t : timers) {
        if (t.type == type) {
            Log(std::string(TimerTypeName(type)) + " unlocked: " + (t.unlocked ? "True" : "False"));
            return t.unlocked;
        }
    }
    return false;
}

} // namespace teatime
