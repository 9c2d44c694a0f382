#include "board/board_fixture.h"

#include <sstream>
#include <stdexcept>

namespace teatime::test {

namespace {

CellType CellFromLetter(char c) {
    switch (c) {
    case 'o':
        return CellType::open;
    case 'x':
        return CellType::hole;
    case 'i':
        return CellType::ice;
    case 'w':
        return CellType::wood_box;
    case 'W':
        return CellType::wood_ice;
    case 'c':
        return CellType::cookie;
    case 'b':
        return CellType::blot;
    }
    throw std::invalid_argument(std::string("unknown cell letter ") + c);
}

int32_t ElementFromChar(char c) {
    if (c >= '1' && c <= '6') {
        return c - '0';
    }
    switch (c) {
    case '.':
        return 0;
    case '*':
        return element_code::colour_bomb;
    case 'B':
        return element_code::carton_box;
    case 'K':
        return element_code::cake_box;
    case 'C':
        return element_code::cherry;
    case 'A':
        return element_code::apple;
    }
    throw std::invalid_argument(std::string("unknown element character ") + c);
}

char LetterFromCell(CellType t) {
    switch (t) {
    case CellType::open:
        return 'o';
    case CellType::hole:
        return 'x';
    case CellType::ice:
        return 'i';
    case CellType::wood_box:
        return 'w';
    case CellType::wood_ice:
        return 'W';
    case CellType::cookie:
        return 'c';
    case CellType::blot:
        return 'b';
    }
    return '?';
}

char CharFromElement(int32_t t) {
    if (t >= 1 && t <= 6) {
        return static_cast<char>('0' + t);
    }
    switch (t) {
    case element_code::colour_bomb:
        return '*';
    case element_code::carton_box:
        return 'B';
    case element_code::cake_box:
        return 'K';
    case element_code::cherry:
        return 'C';
    case element_code::apple:
        return 'A';
    }
    return '?';
}

std::vector<std::vector<std::string>> Tokens(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) {
            tokens.push_back(t);
        }
        if (!out.empty() && tokens.size() != out.front().size()) {
            throw std::invalid_argument("rows of different widths: " + row);
        }
        out.push_back(tokens);
    }
    return out;
}

} // namespace

LevelSave MakeLevel(const std::vector<std::string>& rows, int32_t max_types) {
    const auto tokens = Tokens(rows);
    const int32_t h = static_cast<int32_t>(tokens.size());
    const int32_t w = h == 0 ? 0 : static_cast<int32_t>(tokens.front().size());
    LevelSave level;
    level.field = Grid2D<CellType>(w, h, CellType::open);
    level.elements = Grid2D<int32_t>(w, h, 0);
    level.max_types = max_types;
    level.steps = 20;
    for (int32_t row = 0; row < h; ++row) {
        const int32_t y = h - 1 - row;
        for (int32_t x = 0; x < w; ++x) {
            const std::string& t = tokens[row][x];
            if (t.size() == 1) {
                level.elements.at(x, y) = ElementFromChar(t[0]);
            } else if (t.size() == 2) {
                level.field.at(x, y) = CellFromLetter(t[0]);
                level.elements.at(x, y) = ElementFromChar(t[1]);
            } else {
                throw std::invalid_argument("bad cell token " + t);
            }
        }
    }
    return level;
}

BoardCells MakeCells(const std::vector<std::string>& rows) {
    const LevelSave level = MakeLevel(rows);
    BoardCells cells = CellsOfField(level.field);
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            FieldCell& cell = cells.at(x, y);
            if (const int32_t t = level.elements.at(x, y); t != 0) {
                cell.element = std::make_shared<FieldElement>();
                cell.element->type = t;
            }
        }
    }
    return cells;
}

std::vector<std::string> ElementRows(const BoardCells& cells) {
    std::vector<std::string> rows;
    for (int32_t y = cells.height - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < cells.width; ++x) {
            const auto& e = cells.at(x, y).element;
            row += e ? CharFromElement(e->type) : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> BoardRows(const BoardCells& cells) {
    std::vector<std::string> rows;
    for (int32_t y = cells.height - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < cells.width; ++x) {
            const FieldCell& cell = cells.at(x, y);
            if (x > 0) {
                row += ' ';
            }
            row += LetterFromCell(cell.type);
            row += cell.element ? CharFromElement(cell.element->type) : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace teatime::test
