#include "FieldPlace.h"

#include "Common.h"

void PlaceRowRuns(TInfiniteLifeField& Field, const std::vector<TRunRow>& Rows,
                  const std::vector<TRowRun>& Runs, int32_t X, int32_t Y) {
    const auto keyOf = [&Rows, Y](size_t Row) {
        return TInfiniteLifeField::BlockKeyOf(WrapAdd(Y, Rows[Row].Y));
    };
    for (size_t lastRow = Rows.size(); lastRow > 0;) {
        const int32_t key = keyOf(lastRow - 1);
        size_t firstRow = lastRow - 1;
        while (firstRow > 0 && keyOf(firstRow - 1) == key)
            --firstRow;
        for (size_t row = firstRow; row < lastRow; ++row) {
            const int32_t y = WrapAdd(Y, Rows[row].Y);
            const size_t end = row + 1 < Rows.size() ? Rows[row + 1].First : Runs.size();
            for (size_t index = Rows[row].First; index < end; ++index)
                Field.SetCellRun(WrapAdd(X, Runs[index].X), y, Runs[index].Length(),
                                 Runs[index].Value());
        }
        lastRow = firstRow;
    }
}
