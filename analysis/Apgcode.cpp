#include "Apgcode.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int64_t MostCodedCells = int64_t{1} << 20;
constexpr std::string_view Digits = "0123456789abcdefghijklmnopqrstuvwxyz";

// The cells as a grid of Width x Height, row by row.
struct TGrid {
    int64_t Width = 0;
    int64_t Height = 0;
    std::vector<bool> Cells;
    bool At(int64_t X, int64_t Y) const { return Cells[static_cast<size_t>(Y * Width + X)]; }
};

TGrid GridOf(const TCellRuns& Runs) {
    TGrid grid{Runs.Width(), Runs.Height(), {}};
    grid.Cells.assign(static_cast<size_t>(grid.Width * grid.Height), false);
    for (const TCellSpan& run : Runs.Runs())
        for (int64_t x = run.X; x < run.X + run.Length; ++x)
            grid.Cells[static_cast<size_t>((run.Y - Runs.Box().Top) * grid.Width + x -
                                           Runs.Box().Left)] = true;
    return grid;
}

// Orientation 0 .. 7: bit 0 mirrors x, bit 1 mirrors y, bit 2 swaps the axes.
TGrid Oriented(const TGrid& Grid, int Orientation) {
    const bool swap = (Orientation & 4) != 0;
    TGrid result{swap ? Grid.Height : Grid.Width, swap ? Grid.Width : Grid.Height, {}};
    result.Cells.assign(Grid.Cells.size(), false);
    for (int64_t y = 0; y < Grid.Height; ++y)
        for (int64_t x = 0; x < Grid.Width; ++x) {
            if (!Grid.At(x, y))
                continue;
            int64_t nx = (Orientation & 1) != 0 ? Grid.Width - 1 - x : x;
            int64_t ny = (Orientation & 2) != 0 ? Grid.Height - 1 - y : y;
            if (swap)
                std::swap(nx, ny);
            result.Cells[static_cast<size_t>(ny * result.Width + nx)] = true;
        }
    return result;
}

void WriteZeros(std::string& Code, int64_t Zeros) {
    while (Zeros >= 4) {
        const int64_t run = std::min<int64_t>(Zeros, 39);
        Code += 'y';
        Code += Digits[static_cast<size_t>(run - 4)];
        Zeros -= run;
    }
    if (Zeros == 3)
        Code += 'x';
    else if (Zeros == 2)
        Code += 'w';
    else if (Zeros == 1)
        Code += '0';
}

std::string CodeOfGrid(const TGrid& Grid) {
    std::string code;
    for (int64_t top = 0; top < Grid.Height; top += 5) {
        if (top > 0)
            code += 'z';
        int64_t zeros = 0;
        for (int64_t x = 0; x < Grid.Width; ++x) {
            int column = 0;
            for (int64_t row = 0; row < 5 && top + row < Grid.Height; ++row)
                if (Grid.At(x, top + row))
                    column |= 1 << row;
            if (column == 0) {
                ++zeros;
                continue;
            }
            WriteZeros(code, zeros);
            zeros = 0;
            code += Digits[static_cast<size_t>(column)];
        }
    }
    return code;
}

bool CensusPrefers(const std::string& A, const std::string& B) {
    return A.size() != B.size() ? A.size() < B.size() : A < B;
}

bool Codable(const TCellRuns& Cells) {
    return !Cells.Empty() && Cells.Width() <= MostCodedCells / Cells.Height();
}

} // namespace

std::string WechslerCode(const TCellRuns& Cells) {
    return Cells.Empty() ? std::string() : CodeOfGrid(GridOf(Cells));
}

std::string CanonicalWechslerCode(const std::vector<TCellRuns>& Phases) {
    std::string best;
    for (const TCellRuns& phase : Phases) {
        const TGrid grid = GridOf(phase);
        for (int orientation = 0; orientation < 8; ++orientation) {
            const std::string code = CodeOfGrid(Oriented(grid, orientation));
            if (best.empty() || CensusPrefers(code, best))
                best = code;
        }
    }
    return best;
}

std::optional<std::string> Apgcode(TObjectKind Kind, int64_t Period,
                                   const std::vector<TCellRuns>& Phases) {
    if (Phases.empty() || !std::all_of(Phases.begin(), Phases.end(), Codable))
        return std::nullopt;
    const std::string prefix = Kind == okStillLife ? "xs" + std::to_string(Phases[0].Population())
                               : Kind == okOscillator ? "xp" + std::to_string(Period)
                                                      : "xq" + std::to_string(Period);
    return prefix + "_" + CanonicalWechslerCode(Phases);
}

std::optional<std::string> CensusRuleName(const TLifeRule& Rule) {
    const std::string& name = Rule.Name();
    if (Rule.IsConway() || name.rfind("MAP", 0) == 0 || name.back() == 'V')
        return std::nullopt;
    std::string census;
    for (const char c : name)
        if (c != '/')
            census += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return census;
}
