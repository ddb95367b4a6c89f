// Reads a Windows bitmap (.bmp) as a pattern: every pixel that is not exactly
// white is a live cell. The headers are checked first, then the pixels are
// decoded straight into runs of cells. Standard library only.
#pragma once

#include "LifeUniverse.h"
#include "PatternCells.h"

#include <cstdint>
#include <string>
#include <string_view>

// The live pixels of the BMP file Data, pixel (0, 0) the top-left corner at
// (0, 0); Width and Height receive the picture's size. TQuorvanError for a
// file that is not a bitmap of a known variant, is damaged, or whose size is
// absurd.
TPatternCells ParseBitmap(std::string_view Data, int32_t& Width, int32_t& Height);

// Reads and checks the whole file, then replaces Target's cells (untouched on
// failure): sets pixel (px, py) on (X0 + px, Y0 + py) for every live
// pixel, where (X0, Y0) is (X, Y), or with Centre (X - Width div 2,
// Y - Height div 2). TQuorvanError naming the file on failure.
void LoadFromBitmapFile(TLifeCells& Target, const std::string& FileName, int32_t X, int32_t Y,
                        bool Centre);
