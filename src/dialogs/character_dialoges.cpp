#include "dialogs/character_dialoges.h"

#include "audio/audio_manager.h"
#include "dialogs/dialog_trace.h"
#include "dialogs/dialogue_stage.h"
#include "localisation/localizator.h"
#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {
namespace {

constexpr const char* kAwakeClip = "awake";
constexpr const char* kNextClip = "next_dialog";
constexpr const char* kOutClip = "out";

} // namespace

void character_dialoges::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("characters", characters);
}

void character_dialoges::Awake() {
    RegisterOperation("SetCanTap", [this] { SetCanTap(); });
    RegisterOperation("GetNextText", [this] { GetNextText(); });
    // The window lives on across scene changes, with the canvas it is drawn on.
    SceneObject* root = &Object();
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    GetEngine().DontDestroyOnLoad(root);
    SceneObject& self = Object();
    anim = self.GetComponent<Animation>();
    if (SceneObject* label = self.FindChild("cloud/Text", true)) {
        text = label->GetComponent<UiText>();
    }
    if (SceneObject* speaker = self.FindChild("character", true)) {
        character = speaker->GetComponent<UiImage>();
        if (const UiImage* image = character.get()) {
            default_character_ = image->sprite;
        }
    }
    next_tip = ObjectRef(self.FindChild("next", true));
    // The box of the parts as the scene lays them out from their anchor (the speaker where her entrance
    // ends).
    bool first = true;
    for (const char* name : {"character", "cloud", "next"}) {
        SceneObject* part = self.FindChild(name, true);
        const RectTransform* rect = part != nullptr ? part->GetRectTransform() : nullptr;
        if (rect == nullptr) {
            continue;
        }
        parts_.emplace_back(part);
        const Rect local = rect->LocalRect();
        const Vec2 at = rect->AnchoredPosition();
        const Rect box{at.x + local.x, at.y + local.y, local.w, local.h};
        group_ = first ? box : group_.Including(box);
        first = false;
    }
    loc = GetEngine().FindObjectOfType<localizator>(true);
    aud = GetEngine().FindObjectOfType<audio_manager>(true);
}

void character_dialoges::SetDialog(int32_t i, SceneObject* s, std::string st) {
    if (closing_) {
        // The last dialogue's opener is told before the next dialogue begins.
        GetEngine().StopTask(end_task_);
        FinishClosing();
    }
    if (!loc) {
        loc = GetEngine().FindObjectOfType<localizator>(true);
    }
    const localizator* l = loc.get();
    texts = l != nullptr && i >= 0 && static_cast<size_t>(i) < l->cur_lang.dialoges.size()
                ? l->cur_lang.dialoges[static_cast<size_t>(i)]
                : Dialog{};
    if (texts.text.empty()) {
        Log("Dialog " + std::to_string(i) + " has no lines", LogSeverity::warning);
        texts.text.emplace_back();
    }
    sender = ObjectRef(s);
    sender_state = std::move(st);
    reading_.Begin(i, static_cast<int32_t>(texts.text.size()));
    Log("Dialog " + std::to_string(i) + " opens");
    if (UiImage* speaker = character.get()) {
        const bool own = i >= 0 && static_cast<size_t>(i) < characters.size() &&
                         !characters[static_cast<size_t>(i)].empty();
        speaker->sprite = own ? characters[static_cast<size_t>(i)] : default_character_;
    }
    Object().SetActive(true);
    if (SceneObject* next = next_tip.get()) {
        next->SetActive(true);
    }
    Place();
    ShowLine();
    if (aud) {
        aud->PlaySound(AudioType::dialog);
    }
    Animation* a = anim.get();
    if (a == nullptr || !a->Play(kAwakeClip)) {
        SetCanTap();
    }
}

void character_dialoges::Place() {
    const ScreenSize screen = GetEngine().GetScreenSize();
    placed_for_ = screen;
    const float scale = CanvasFit::For(screen).scale;
    const RectTransform* own = Object().GetRectTransform();
    if (scale <= 0.0f || own == nullptr || parts_.empty()) {
        return;
    }
    const Rect window = own->LocalRect();
    Rect stage = window;
    if (const dialogue_stage* scene = GetEngine().FindObjectOfType<dialogue_stage>()) {
        // Window pixels (y down, origin at the corner) to the canvas's units (y up, origin in the middle).
        const Rect px = scene->DialogueStage();
        const float w = static_cast<float>(screen.width);
        const float h = static_cast<float>(screen.height);
        stage = {(px.x - w * 0.5f) / scale, (h * 0.5f - px.y - px.h) / scale, px.w / scale, px.h / scale};
    }
    const Vec2 anchor = DialogueAnchor(window, stage, group_);
    const Vec2 fraction{(anchor.x - window.x) / window.w, (anchor.y - window.y) / window.h};
    for (const ObjectRef& part : parts_) {
        if (SceneObject* o = part.get()) {
            if (RectTransform* rect = o->GetRectTransform()) {
                rect->anchor_min = rect->anchor_max = fraction;
            }
        }
    }
}

void character_dialoges::ShowLine() {
    const size_t line = static_cast<size_t>(reading_.Line());
    if (UiText* label = text.get(); label != nullptr && line < texts.text.size()) {
        label->text = texts.text[line];
    }
    Log("Dialog " + std::to_string(reading_.Dialog()) + " line " + std::to_string(line));
    if (auto* trace = GetEngine().Get<dialog_trace>()) {
        trace->DialogLine(reading_.Dialog(), reading_.Line());
    }
}

const std::string& character_dialoges::ShownText() const {
    static const std::string kNone;
    const UiText* label = text.get();
    return label != nullptr ? label->text : kNone;
}

void character_dialoges::SetCanTap() {
    reading_.AcceptTaps();
}

void character_dialoges::GetNextText() {
    if (reading_.Showing()) {
        ShowLine();
    }
}

void character_dialoges::SetTap() {
    switch (reading_.Tap()) {
    case dialog_reading::Step::ignored:
        return;
    case dialog_reading::Step::next_line:
        if (Animation* a = anim.get(); a == nullptr || !a->Play(kNextClip)) {
            GetNextText();
            SetCanTap();
        }
        return;
    case dialog_reading::Step::ended:
        Log("Dialog " + std::to_string(reading_.Dialog()) + " read");
        if (SceneObject* next = next_tip.get()) {
            next->SetActive(false);
        }
        if (Animation* a = anim.get(); a == nullptr || !a->Play(kOutClip)) {
            Object().SetActive(false);
        }
        if (SceneObject* opener = sender.get()) {
            closing_ = true;
            end_task_ = GetEngine().StartTask(*opener, TellWhenDone(Handle<character_dialoges>(this)));
        }
        return;
    }
}

bool character_dialoges::AnythingHeld() const {
    const Input& input = GetEngine().GetInput();
    for (MouseButton b : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        if (input.GetMouseButton(b)) {
            return true;
        }
    }
    for (int k = 1; k < static_cast<int>(Key::count); ++k) {
        if (input.GetKey(static_cast<Key>(k))) {
            return true;
        }
    }
    return input.TouchCount() > 0;
}

bool character_dialoges::ReadyToEnd() const {
    // "out" hides the window as it ends.
    const Animation* a = anim.get();
    const bool gone = a == nullptr || !a->IsPlaying(kOutClip) || !Object().ActiveInHierarchy();
    return gone && !AnythingHeld();
}

ResumableTask character_dialoges::TellWhenDone(Handle<character_dialoges> window) {
    co_await WaitUntil([&window] { return window.get() == nullptr || window.get()->ReadyToEnd(); });
    if (character_dialoges* w = window.get()) {
        w->FinishClosing();
    }
}

void character_dialoges::Update() {
    if (reading_.Showing() && GetEngine().GetScreenSize() != placed_for_) {
        Place();
    }
    if (!reading_.CanTap()) {
        return;
    }
    const Input& input = GetEngine().GetInput();
    const bool touched = input.TouchCount() > 0 && input.GetTouch(0).phase == TouchPhase::began;
    if (touched || AnythingHeld()) {
        SetTap();
    }
}

void character_dialoges::FinishClosing() {
    closing_ = false;
    SceneObject* opener = sender.get();
    sender = ObjectRef();
    if (!reading_.Showing()) {
        Object().SetActive(false);
    }
    if (opener != nullptr) {
        GetEngine().SendMessage(opener, "DialogEnd", sender_state);
    }
}

void character_dialoges::OnSceneLoaded(std::string_view /*scene_name*/) {
    // The opener went with its scene (its wait for the end with it): nobody is left to tell, and the new
    // scene starts without the window.
    if ((reading_.Showing() || closing_) && !sender) {
        reading_.Abandon();
        closing_ = false;
        Object().SetActive(false);
    }
}

} // namespace teatime
