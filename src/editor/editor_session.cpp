/*
 * Builds the editor's long-lived state: loads the collection if there is a folder, and sets up the
 * playouts if there is a bot.
 */
#include "editor/editor_session.h"

namespace teatime {

namespace {

AllLevels Read(const std::optional<CollectionFolder>& folder, std::string& error) {
    if (!folder) {
        return {};
    }
    std::optional<AllLevels> levels = folder->Load(&error);
    return levels ? std::move(*levels) : AllLevels{};
}

} // namespace

// Read writes into load_error_ while model_ is being built, so folder_ and load_error_ must stay
// declared before model_.
editor_session::editor_session(std::optional<CollectionFolder> folder, const level_bot* bot)
    : folder_(std::move(folder)), model_(Read(folder_, load_error_)) {
    if (bot != nullptr) {
        difficulty_ = std::make_unique<difficulty_run>(*bot, kThreads, kPlayouts);
    }
}

} // namespace teatime
