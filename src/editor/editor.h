#pragma once

// editor: the "editor" scene, where levels are made, tried and saved. The grid shows the open level with
// the board's own cell views; the digit keys paint the cell under the pointer, the middle button steps
// its colour, the right button takes its preset element out. The panels hold the level's number, size,
// colours, steps, star scores and goals, the actions (random fill, undo, redo, play-test, save), the
// bot's difficulty figures and the level check's problems. Every change goes through the session's
// editor_model, and the screen is drawn again from the model after each one.

#include "board/level_records.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace teatime {

namespace files {
class ResourceLoader;
}

class Camera;
class RectTransform;
class UiText;
class UiTextInput;
class UiToggle;
class editor_model;
class editor_session;
class grid_element;
enum class LevelNumber;

class editor : public Component {
  public:
    // The collection of the "Levels" resource, every level as stored (also those the game leaves out);
    // an empty one when there is no such resource, nothing (with `error`) when it cannot be read.
    static std::optional<AllLevels> LoadLevels(const files::ResourceLoader& resources, std::string* error = nullptr);
    // The first level in list order whose level_name is `n`, or null.
    static const LevelSave* GetLevelByName(const AllLevels& ls, int32_t n);

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // "input" while the grid takes the keys and the mouse; "wait" while the save question is open.
    const std::string& State() const { return state_; }

    // The operations of the controls (also sent by the scene's buttons).
    void Spawn();
    void NexTLevel();
    // The collection's order: a new level (of the size and colours typed) in the open level's place,
    // the open level removed, or moved one place earlier or later; tutorials go with their levels.
    void InsertLevel();
    void RemoveLevel();
    void MoveEarlier();
    void MoveLater();
    void Generate();
    void Undo();
    void Redo();
    void PlayTest();
    void SaveAll();
    void SaveAnyway();
    void LoseGoalOk();
    // A tall window has room for one row of the four lower panels: the tabs above each place show the
    // actions or the bot's difficulty on the left, the level check or the keys on the right.
    void ShowLowerPanels(bool difficulty, bool keys);

  private:
    struct NumberField {
        Handle<UiTextInput> input;
        std::optional<LevelNumber> number; // none: a field that is not a level member
    };

    editor_session* Session() const;
    void BindFields();
    UiTextInput* FieldAt(const std::string& path);
    void OnFieldDone(const std::string& key, const std::string& text);
    bool AnyFieldFocused() const;
    void HandleGrid();
    grid_element* CellUnderPointer() const;
    void Show();
    void ShowGrid();
    void PaintCell(grid_element& view, CellType type, int32_t element) const;
    void ShowFields();
    void ShowProblems();
    void ShowDifficulty();
    void Layout();
    void FitCamera(float left, float top, float right, float bottom);
    void Save();
    void MoveLevel(int32_t by);
    // A change of the collection's order made on the open level: `change` makes it and answers the status
    // line; the number field then follows the open level.
    void ChangeOrder(const std::function<std::string(editor_model&, int32_t open)>& change);
    void SetStatus(std::string line);
    void SetText(const std::string& path, const std::string& text);

    // Settings.
    TemplateRef grid_element_;
    ObjectRef grid_root_;
    ObjectRef camera_;
    std::vector<std::string> elements_sprites_;
    std::vector<std::string> cells_icos_;
    std::vector<std::string> boxes_icos_;
    std::vector<std::string> fruit_icos_;
    std::string colour_bomb_sprite_;

    std::string state_ = "input";
    // The level number and size for the next level made (the fields' values).
    int32_t cur_level_ = 1;
    int32_t size_x_ = 9;
    int32_t size_y_ = 9;
    int32_t max_tupes_ = 6;
    std::vector<std::pair<std::string, NumberField>> fields_;
    Handle<UiToggle> is_hard_;
    // The cell views on screen, x outer, y inner, and the grid they show.
    std::vector<Handle<grid_element>> els_;
    int32_t shown_width_ = -1;
    int32_t shown_height_ = -1;
    std::optional<int32_t> shown_level_;
    uint64_t shown_revision_ = ~uint64_t{0};
    ScreenSize laid_out_for_{};
    bool show_difficulty_ = false;
    bool show_keys_ = false;
    int32_t shown_runs_ = -1;
    uint64_t shown_report_revision_ = ~uint64_t{0};
};

} // namespace teatime
