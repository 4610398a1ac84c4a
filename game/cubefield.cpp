#include "game/cubefield.h"

#include "textfiles/randomgen.h"

CubeField CubeField::Random(int columns, int rows, int legko, std::mt19937_64& random) {
    CubeField field;
    field.columns_ = columns;
    field.rows_ = rows;
    field.cells_.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            field.cells_.push_back(RandomBelow(random, legko) == 0);
        }
    }
    return field;
}

bool CubeField::HasCube(int column, int row) const {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
        return false;
    }
    return cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows_) +
                  static_cast<std::size_t>(row)];
}
