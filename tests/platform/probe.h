#pragma once

// A component for engine tests: writes every lifecycle call and operation it receives into the EventLog
// that the test provides to the engine.

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime::testing {

struct EventLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    bool Contains(const std::string& line) const {
        for (const auto& l : lines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
};

class Probe : public Component {
  public:
    std::string label = "probe";
    ObjectRef target;
    TemplateRef prefab;
    int count = 0;

    void ReadSettings(SettingsReader& s) override {
        s.Get("label", label);
        s.Get("target", target);
        s.Get("prefab", prefab);
        s.Get("count", count);
    }
    void Awake() override {
        Write("Awake");
        RegisterOperation("Ping", [this](const OperationArg& arg) {
            Write("Ping " + (arg.IsInt() ? std::to_string(arg.Int()) : arg.String()));
        });
    }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void OnSceneLoaded(std::string_view scene) override { Write("OnSceneLoaded " + std::string(scene)); }

    int updates = 0;

  private:
    void Write(const std::string& what) {
        if (auto* log = GetEngine().Get<EventLog>()) {
            log->Add(label + " " + what);
        }
    }
};

} // namespace teatime::testing
