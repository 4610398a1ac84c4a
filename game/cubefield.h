#pragma once

#include <random>
#include <vector>

// Which cells of the grid hold a cube. Column i runs left to right, row j top to bottom.
class CubeField {
public:
    CubeField() = default;

    // Each cell, column after column and down each column, holds a cube when the generator draws
    // 0 from [0, legko); so a legko of 1 or less fills every cell.
    static CubeField Random(int columns, int rows, int legko, std::mt19937_64& random);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool HasCube(int column, int row) const;

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<bool> cells_;  // column-major
};
