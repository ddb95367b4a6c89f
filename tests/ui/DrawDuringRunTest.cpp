// Cells drawn or erased on the real main window while a run goes on: real
// mouse events on the field view between the idle calls of the run, for each
// show-every and delay choice and each moment of a batch; after Stop the
// field holds the edit, advanced with the rest of the run.
#include "MainFm.h"
#include "PaintBox.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <algorithm>

using namespace WindowTest;

namespace {

enum TEdit { edBlock, edBlinker, edErase };

// Wide enough for the glider after the longest run below.
constexpr int32_t Radius = 120;

// Cells advanced by Generations, by fresh fields that know nothing of the run.
TCellSet Advance(TCellSet Cells, int64_t Generations) {
    while (Generations > 0) {
        const auto count = static_cast<int16_t>(std::min<int64_t>(Generations, 7));
        TBlockUniverse universe;
        PutCells(universe, Cells);
        universe.Step(count);
        Cells = LiveCells(universe, Radius);
        Generations -= count;
    }
    return Cells;
}

} // namespace

class TDrawDuringRunTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    // One batch computed and shown, and unless the run is left waiting for
    // the delay, the delay passed.
    void Batch(int32_t Delay, bool Display) {
        QVERIFY(!IdleOnce());
        QVERIFY(!Form->RunLoop().ComputesNext());
        if (!Display)
            return;
        Ticks += static_cast<uint32_t>(Delay);
        QVERIFY(!IdleOnce());
        QVERIFY(Form->RunLoop().ComputesNext());
    }
    // Edits the field as a user does and returns its cells as they are then.
    TCellSet EditWithTheMouse(TEdit Edit) {
        TCellSet cells = LiveCells(Form->Field(), Radius);
        switch (Edit) {
        case edBlock:
            for (const auto& [x, y] : TCellSet{{-5, -4}, {-4, -4}, {-5, -3}, {-4, -3}}) {
                QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(x, y));
                cells.insert({x, y});
            }
            break;
        case edBlinker:
            QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(30, 20));
            QTest::mouseMove(Window(), CellPoint(32, 20));
            QTest::mouseRelease(Window(), Qt::LeftButton, {}, CellPoint(32, 20));
            cells.insert({{30, 20}, {31, 20}, {32, 20}});
            break;
        case edErase: {
            const auto [x, y] = *cells.begin();
            QTest::mouseClick(Window(), Qt::RightButton, {}, CellPoint(x, y));
            cells.erase({x, y});
            break;
        }
        }
        return cells;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void editDuringARunIsKeptAfterStop_data() {
        QTest::addColumn<int>("showEvery");
        QTest::addColumn<int>("delayIndex");
        QTest::addColumn<int>("displaysBefore");
        QTest::addColumn<bool>("batchWaiting");
        QTest::addColumn<int>("edit");
        QTest::newRow("every gen, no delay, during the first wait")
            << 1 << 0 << 0 << true << int(edBlock);
        QTest::newRow("every gen, no delay, between displays")
            << 1 << 0 << 3 << false << int(edBlock);
        QTest::newRow("every gen, no delay, waiting for the delay")
            << 1 << 0 << 5 << true << int(edBlock);
        QTest::newRow("every 2nd, 0.2 s, waiting for the delay")
            << 2 << 1 << 2 << true << int(edBlock);
        QTest::newRow("every 4th, 0.5 s, between displays") << 4 << 2 << 1 << false << int(edBlock);
        QTest::newRow("every 7th, 1 s, during the first wait")
            << 7 << 3 << 0 << true << int(edBlock);
        QTest::newRow("every 3rd, dragged line") << 3 << 0 << 2 << true << int(edBlinker);
        QTest::newRow("every gen, dragged line") << 1 << 1 << 4 << false << int(edBlinker);
        QTest::newRow("every gen, erased cell") << 1 << 0 << 3 << true << int(edErase);
        QTest::newRow("every 5th, erased cell") << 5 << 0 << 1 << false << int(edErase);
        QTest::newRow("every gen, after 300") << 1 << 0 << 300 << true << int(edBlock);
        QTest::newRow("every 3rd, after 100") << 3 << 0 << 100 << true << int(edBlock);
    }

    void editDuringARunIsKeptAfterStop() {
        QFETCH(int, showEvery);
        QFETCH(int, delayIndex);
        QFETCH(int, displaysBefore);
        QFETCH(bool, batchWaiting);
        QFETCH(int, edit);
        // The glider across a block corner, where a loaded glider lies.
        Form->ChangePattern([](TEngineRun& Pattern) {
            for (const auto& [x, y] : Glider)
                Pattern.SetCell(x - 1, y - 1, true);
        });
        Form->SetZoom(4);
        ViewOptions->ShowEvery = showEvery;
        ViewOptions->DelayIndex = static_cast<int16_t>(delayIndex);
        ViewOptions->DelayTime = TViewOptions::DelayOfIndex(ViewOptions->DelayIndex);
        const int32_t delay = ViewOptions->DelayTime;
        Form->ViewRun->trigger();
        for (int display = 0; display < displaysBefore; ++display)
            Batch(delay, true);
        if (batchWaiting)
            Batch(delay, false);

        // The edit goes into the generation on the screen, and the edited
        // rows are drawn from it, as the whole view would be.
        const int64_t editedAt = Form->Generation();
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation: %1").arg(editedAt, 6));
        const TCellSet edited = EditWithTheMouse(static_cast<TEdit>(edit));
        QCOMPARE(LiveCells(Form->Field(), Radius), edited); // the edit is in the field at once
        const QImage afterEdit = Form->PaintBoxField->Image().copy();
        Form->PaintBoxFieldPaint();
        QCOMPARE(Form->PaintBoxField->Image(), afterEdit);

        if (batchWaiting) {
            Ticks += static_cast<uint32_t>(delay);
            QVERIFY(!IdleOnce()); // the delay has passed
        }
        for (int batch = 0; batch < 4; ++batch)
            Batch(delay, true);
        Form->ViewStop->trigger();
        while (!IdleOnce()) {
        }
        QCOMPARE(int64_t{Form->Generation()}, editedAt + 4 * showEvery);
        QCOMPARE(LiveCells(Form->Field(), Radius), Advance(edited, Form->Generation() - editedAt));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TDrawDuringRunTest>(argc, argv);
}

#include "DrawDuringRunTest.moc"
