#include "level_screen/level_outcome.h"

#include "board/game_logic.h"
#include "level_screen/gui_manager.h"

#include <ostream>
#include <sstream>

namespace teatime {

void WriteBoardLine(std::ostream& out, uint64_t frame, const BoardCells& cells) {
    out << "{\"f\":" << frame << ",\"ev\":\"board\",\"cells\":[";
    for (int32_t x = 0; x < cells.width; ++x) {
        out << (x > 0 ? ",[" : "[");
        for (int32_t y = 0; y < cells.height; ++y) {
            const FieldCell& c = cells.at(x, y);
            out << (y > 0 ? ",[" : "[") << static_cast<int32_t>(c.type) << ','
                << (c.element ? c.element->type : 0) << ',' << (c.element ? c.element->bonus_type : 0) << ']';
        }
        out << ']';
    }
    out << "]}\n";
}

void WriteEndLine(std::ostream& out, uint64_t frame, const LevelOutcome& outcome) {
    out << "{\"f\":" << frame << ",\"ev\":\"end\",\"result\":\"" << outcome.result
        << "\",\"score\":" << outcome.score << ",\"steps\":" << outcome.steps
        << ",\"stars\":" << outcome.stars << "}\n";
}

std::string EndLines(uint64_t frame, const game_logic& board, const gui_manager& gui) {
    std::ostringstream out;
    WriteBoardLine(out, frame, board.Cells());
    WriteEndLine(out, frame, gui.Outcome());
    return out.str();
}

} // namespace teatime
