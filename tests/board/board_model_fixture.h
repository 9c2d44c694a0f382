#pragma once

// The board model alone, without a scene: a listener that writes down what the model tells its view, and
// a model holding a small board written in the board fixture's notation.

#include "board/board_fixture.h"
#include "board/board_model.h"
#include "board/board_rules.h"
#include "platform/random/random.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace teatime::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Writes down what the model tells its view.
class recorder : public board_model_events {
  public:
    void ElementAdded(const FieldElement&, GridPos at, bool drops_in, bool) override {
        log.push_back("add " + Pos(at) + (drops_in ? " drop" : ""));
    }
    void ElementRemoved(const FieldElement& element) override {
        log.push_back("remove " + std::to_string(element.id));
    }
    void ElementStepped(const FieldElement& element, GridPos direction) override {
        ++steps[element.id];
        last_direction[element.id] = direction;
    }
    void ElementLanded(const FieldElement& element, GridPos at) override {
        log.push_back("land " + std::to_string(element.id) + " " + Pos(at));
    }
    void FruitLeft(GridPos at, int32_t type) override {
        log.push_back("fruit " + std::to_string(type) + " " + Pos(at));
    }

    void ElementKilled(const FieldElement&) override { ++killed; }
    void ElementRepainted(const FieldElement&) override { ++repainted; }
    void Sound(AudioType sound) override { sounds.push_back(sound); }
    void StepUsed() override { ++steps_used; }
    void Bolt(int32_t, GridPos, GridPos to) override { bolts.push_back(to); }
    void BoltsGone(int32_t) override { ++bolts_gone; }
    int32_t StepsLeft() const override { return steps_left; }
    void StepTakenOff() override { --steps_left; }
    void WinSettled() override { ++wins; }

    static std::string Pos(GridPos p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

    int killed = 0;
    int repainted = 0;
    int steps_used = 0;
    std::vector<GridPos> bolts;
    int bolts_gone = 0;
    int32_t steps_left = 0;
    int wins = 0;
    std::vector<AudioType> sounds;

    std::vector<std::string> log;
    std::map<uint32_t, int> steps;
    std::map<uint32_t, GridPos> last_direction;
};

// A model holding the level's cells and preset elements; cells without a preset stay empty.
struct ModelFixture {
    explicit ModelFixture(const std::vector<std::string>& rows, int32_t max_types = 6, uint64_t seed = 5)
        : random(seed) {
        const LevelSave level = MakeLevel(rows, max_types);
        model.Reset(level, random);
        for (int32_t x = 0; x < level.field.width; ++x) {
            for (int32_t y = 0; y < level.field.height; ++y) {
                if (const int32_t type = level.elements.at(x, y); type != 0) {
                    model.AddElement(GridPos{x, y}, type, bonus_code::none, false, false);
                }
            }
        }
        events.log.clear();
    }
    // One board frame: the settling pass, then the steps of the moves.
    bool Frame() {
        model.BeginFrame();
        const bool settled = model.Collapse();
        model.StepMoves(kFrame);
        return settled;
    }
    int SettleFrames(int max_frames = 300) {
        for (int frame = 1; frame <= max_frames; ++frame) {
            if (Frame()) {
                return frame;
            }
        }
        return -1;
    }
    // One frame as the scene runs it: the board's clock (its sequences), then the settling and the moves.
    void TurnFrame() {
        model.AdvanceClock(kFrame);
        model.BeginFrame();
        model.SettleFrame();
        model.StepMoves(kFrame);
    }
    int32_t TypeAt(int32_t x, int32_t y) const {
        const FieldCell& c = model.Cell(GridPos{x, y});
        return c.element ? c.element->type : 0;
    }

    recorder events;
    Random random;
    // The model's log lines ("RenewField").
    std::vector<std::string> log_lines;
    board_model model{events, LogWriter([this](std::string_view line) { log_lines.emplace_back(line); })};
};

} // namespace teatime::test
