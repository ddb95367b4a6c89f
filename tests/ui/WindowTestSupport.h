// Shared by the main window's tests: a stopwatch clock the test advances, the
// live cells of a field as a set, and driving a modal dialog from inside its
// own message loop.
#pragma once

#include "InfField.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

namespace WindowTest {

inline uint32_t Ticks = 0;
inline uint32_t FakeTicks() {
    return Ticks;
}

using TCellSet = std::set<std::pair<int32_t, int32_t>>;

// The live cells of Field inside [-Radius, Radius]^2 (Radius at most 64).
inline TCellSet LiveCells(const TInfiniteLifeField& Field, int32_t Radius = 64) {
    TCellSet cells;
    uint8_t row[24] = {};
    for (int32_t y = -Radius; y <= Radius; ++y) {
        Field.ReadRowSpan(row, -Radius, y, static_cast<int16_t>(2 * Radius + 9));
        for (int32_t x = 0; x <= 2 * Radius; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                cells.insert({x - Radius, y});
    }
    return cells;
}

inline void PutCells(TInfiniteLifeField& Field, const TCellSet& Cells) {
    for (const auto& [x, y] : Cells)
        Field.SetCell(x, y, 1);
}

// Runs Action on the next modal dialog as soon as it is open. A dialog that
// Action leaves open (a failed check) is closed, so that no test hangs.
inline void OnModal(std::function<void(QDialog&)> Action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        Action(*dialog);
        if (QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
    timer->start();
}

} // namespace WindowTest
