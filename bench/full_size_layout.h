// The full-size board the lighting benchmarks colour: 6 rows of 21 keys.
#pragma once

#include "keys/keyboard_layout.h"

inline KeyboardLayout FullSizeLayout() {
  KeyboardLayout layout;
  layout.row_count = 6;
  layout.col_count = 21;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 21; ++j) layout.grid[i][j] = static_cast<BYTE>(4 + i * 21 + j);
  }
  return layout;
}
